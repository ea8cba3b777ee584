/*
 * Filters touches in two stages. When a touch begins, every allowed handler is offered it and
 * those that accept are noted in activeAllows; its moves and its end then go to that list alone.
 * Apart from this, show() and dimiss() scale a content node in and out.
 */
#include "game/ui/LayerDialog.hpp"

#include "engine/core/Actions.hpp"

namespace velmora {

LayerDialog* LayerDialog::create() { return stage::initAndAutorelease(new LayerDialog); }

bool LayerDialog::init() {
  if (!Layer::init()) return false;
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

void LayerDialog::addAllow(stage::TouchHandler* handler) {
  // Null is dropped here because the touch loop calls the handlers without a check.
  if (handler != nullptr) allows.push_back(handler);
}

void LayerDialog::clearAllows() {
  allows.clear();
  // Claims go too: if this is called during a touch, the end of that touch finds no claimer and is
  // reported as a tap outside.
  activeAllows.clear();
}

void LayerDialog::show(stage::Node* node) {
  using namespace stage;
  if (node == nullptr) return;
  content = node;
  content->setScale(0);
  addChild(content);
  const auto& in = kDialogPop.in;
  content->runAction(
      Sequence::create(ScaleTo::create(in[0].seconds, in[0].scale), ScaleTo::create(in[1].seconds, in[1].scale)));
}

void LayerDialog::dimiss() {
  using namespace stage;
  if (delegate != nullptr) delegate->onDismiss();
  // With nothing to animate the dialog leaves at once; otherwise its removal is the last step of
  // the content's 0.25 s pop-out.
  if (content == nullptr) {
    removeFromParent();
    return;
  }
  const auto& out = kDialogPop.out;
  content->runAction(Sequence::create(ScaleTo::create(out[0].seconds, out[0].scale), ScaleTo::create(out[1].seconds, out[1].scale),
                                      CallFunc::create([this] { removeFromParent(); })));
}

bool LayerDialog::onTouchBegan(stage::Touch* touch) {
  activeAllows.clear();
  const std::vector<stage::TouchHandler*> offered = allows;  // a handler may change the list
  for (stage::TouchHandler* handler : offered) {
    if (handler->onTouchBegan(touch)) activeAllows.push_back(handler);
  }
  return true;  // the barrier always takes the touch
}

void LayerDialog::onTouchMoved(stage::Touch* touch) {
  // Works on a copy, as a handler may call clearAllows() during the loop.
  const std::vector<stage::TouchHandler*> claimers = activeAllows;
  for (stage::TouchHandler* handler : claimers) handler->onTouchMoved(touch);
}

void LayerDialog::onTouchEnded(stage::Touch* touch) { finishTouch(touch, false); }
void LayerDialog::onTouchCancelled(stage::Touch* touch) { finishTouch(touch, true); }

void LayerDialog::finishTouch(stage::Touch* touch, bool cancelled) {
  retain();  // a handler below may remove the dialog
  // The claims are taken out before any call, so a handler can change the lists without disturbing
  // the loop below.
  const std::vector<stage::TouchHandler*> claimers = std::move(activeAllows);
  activeAllows.clear();
  // A cancelled touch without claimers is reported in the same way as an ended one.
  if (claimers.empty() && delegate != nullptr) delegate->onNoTouches();
  for (stage::TouchHandler* handler : claimers) {
    if (cancelled) {
      handler->onTouchCancelled(touch);
    } else {
      handler->onTouchEnded(touch);
    }
  }
  release();
}

}  // namespace velmora
