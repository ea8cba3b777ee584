// Transition scenes: a scene that shows the change from the running scene to a new one over a
// time, then hands over to the new scene. Pass one to Director::replaceScene or pushScene in place
// of the new scene.
//
// Lifecycle: when the transition starts, the outgoing scene gets onExitTransitionDidStart and the
// incoming scene enters (onEnter); when it ends, the outgoing scene exits (onExit; and is cleaned
// up unless it was pushed over) and the incoming one gets onEnterTransitionDidFinish. The outgoing
// scene keeps running until then. New touches are not dispatched while a transition runs.
#pragma once

#include "engine/core/Color.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"

namespace stage {

class TransitionScene : public Scene {
 public:
  ~TransitionScene() override;
  using Scene::init;
  bool init(float duration, Scene* incoming);
  [[nodiscard]] bool isTransition() const override { return true; }
  // The scene being shown.
  [[nodiscard]] Scene* getInScene() const { return in_; }
  // The scene being left (known once the transition has started).
  [[nodiscard]] Scene* getOutScene() const { return out_; }
  [[nodiscard]] float getDuration() const { return duration_; }

  // Called by the Director when the transition takes the screen.
  void setOutScene(Scene* outgoing);
  void cleanup() override;
  void visit(const RenderContext& parent) override;

 protected:
  TransitionScene() = default;
  void enterHook() override;
  void exitHook() override;
  // Hands over to the incoming scene (through the Director).
  void finish();
  // Which of the two scenes is drawn under the transition's own children.
  void showIncoming(bool on) { showIn_ = on; }

 private:
  Scene* in_ = nullptr;   // retained
  Scene* out_ = nullptr;  // retained
  float duration_ = 0;
  bool showIn_ = false;
  bool finished_ = false;
};

// Fades the running scene into a colour over the first half of the duration, then the new scene
// out of it over the second half.
class TransitionFade : public TransitionScene {
 public:
  static TransitionFade* create(float duration, Scene* incoming, Color3B color = Color3B::black());
  using TransitionScene::init;
  bool init(float duration, Scene* incoming, Color3B color);

 protected:
  TransitionFade() = default;
  void enterHook() override;

 private:
  Color3B color_;
  LayerColor* overlay_ = nullptr;  // a child
};

}  // namespace stage
