/*
 * Runs a scene change as a scene of its own that retains both the incoming and the outgoing scene
 * until it is destroyed. setOutScene() has to come before the transition enters, because
 * enterHook() sends the outgoing scene its notice. From then on visit() draws one of the two, and
 * finish() hands over to the Director at most once.
 */
#include "engine/core/Transition.hpp"

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/TouchDispatcher.hpp"

namespace stage {

TransitionScene::~TransitionScene() {
  if (in_) in_->release();
  if (out_) out_->release();
}

bool TransitionScene::init(float duration, Scene* incoming) {
  if (!incoming) {
    log("stage: a transition needs the scene it leads to");
    return false;
  }
  if (!Scene::init()) return false;
  duration_ = duration;
  in_ = incoming;
  in_->retain();
  return true;
}

void TransitionScene::setOutScene(Scene* outgoing) {
  // Retained before the old one is released, so passing the same scene again cannot destroy it.
  if (outgoing) outgoing->retain();
  if (out_) out_->release();
  out_ = outgoing;
}

void TransitionScene::enterHook() {
  Scene::enterHook();
  // No new touches while the screen changes: neither scene should react to them.
  TouchDispatcher::shared().setEnabled(false);
  if (out_) out_->exitTransitionDidStartTree();
  in_->enterTree();
}

void TransitionScene::exitHook() {
  TouchDispatcher::shared().setEnabled(true);
  if (!finished_) {
    // Left before finishing (the Director normally finishes us first): both scenes leave too.
    if (out_) out_->exitTree();
    in_->exitTree();
  }
  Scene::exitHook();
}

void TransitionScene::cleanup() { Scene::cleanup(); }

void TransitionScene::finish() {
  if (finished_) return;
  // Set before the Director is called, so that an exitHook() run from there leaves both scenes
  // alone.
  finished_ = true;
  Director::shared().finishTransition(this);
}

void TransitionScene::visit(const RenderContext& parent) {
  if (!isVisible()) return;
  Scene* under = showIn_ ? in_ : out_;
  if (under) under->visit(parent);
  // Drawn after the chosen scene, so the transition's children cover it.
  visitChildrenAndSelf(contextFor(parent));
}

TransitionFade* TransitionFade::create(float duration, Scene* incoming, Color3B color) {
  return initAndAutorelease(new TransitionFade, duration, incoming, color);
}

bool TransitionFade::init(float duration, Scene* incoming, Color3B color) {
  color_ = color;
  return TransitionScene::init(duration, incoming);
}

void TransitionFade::enterHook() {
  TransitionScene::enterHook();
  if (!overlay_) {
    overlay_ = LayerColor::create(Color4B(color_, 0));
    addChild(overlay_, 1);
  }
  float half = getDuration() / 2;
  // With a duration of 1 s the overlay fades in for 0.5 s, the scenes are swapped while it covers
  // them, and it fades out for 0.5 s before finish().
  overlay_->runAction(Sequence::create(FadeIn::create(half), CallFunc::create([this] { showIncoming(true); }),
                                       FadeOut::create(half), CallFunc::create([this] { finish(); })));
}

}  // namespace stage
