/*
 * Turns the timing tables kDialogPop and kDrop into actions, so that a change in a table reaches
 * every dialog that uses it. The pops work on scale and the drop on position, and the caller first
 * puts the node at the starting value, scale 0 or y = kDrop.startY. Drop and rise targets are
 * absolute with x = 0, so they suit a panel layer that rests at the origin.
 */
#include "game/dialogs/DialogActions.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Node.hpp"
#include "game/ui/LayerDialog.hpp"

namespace velmora::dialogs {

stage::ActionInterval* popIn() {
  using namespace stage;
  const auto& in = kDialogPop.in;
  return Sequence::create(ScaleTo::create(in[0].seconds, in[0].scale), ScaleTo::create(in[1].seconds, in[1].scale));
}

stage::ActionInterval* popOut() {
  using namespace stage;
  const auto& out = kDialogPop.out;
  return Sequence::create(ScaleTo::create(out[0].seconds, out[0].scale), ScaleTo::create(out[1].seconds, out[1].scale));
}

stage::ActionInterval* popInVertical() {
  using namespace stage;
  const auto& in = kDialogPop.in;
  return Sequence::create(ScaleTo::create(in[0].seconds, 1.0f, in[0].scale),
                          ScaleTo::create(in[1].seconds, 1.0f, in[1].scale));
}

stage::ActionInterval* popOutVertical() {
  using namespace stage;
  const auto& out = kDialogPop.out;
  return Sequence::create(ScaleTo::create(out[0].seconds, 1.0f, out[0].scale),
                          ScaleTo::create(out[1].seconds, 1.0f, out[1].scale));
}

stage::ActionInterval* dropIn() {
  using namespace stage;
  const auto& in = kDrop.in;
  return Sequence::create(MoveTo::create(in[0].seconds, Vec2{0, in[0].y}), MoveTo::create(in[1].seconds, Vec2{0, in[1].y}),
                          MoveTo::create(in[2].seconds, Vec2{0, in[2].y}), MoveTo::create(in[3].seconds, Vec2{0, in[3].y}));
}

stage::ActionInterval* shadeIn() { return stage::FadeTo::create(kDrop.shadeSeconds, kDrop.shadeOpacity); }

stage::ActionInterval* shadeOut() { return stage::FadeTo::create(kDrop.leaveSeconds, 0); }

stage::ActionInterval* riseOut() { return stage::MoveTo::create(kDrop.leaveSeconds, stage::Vec2{0, kDrop.startY}); }

// Looks at direct children only; a barrier inside a panel layer keeps its priority.
void placeAbove(stage::Node* dialog) {
  if (dialog == nullptr) return;
  for (stage::Node* child : dialog->getChildren()) {
    if (auto* barrier = dynamic_cast<LayerDialog*>(child)) barrier->setTouchPriority(kStackedBarrierPriority);
  }
}

}  // namespace velmora::dialogs
