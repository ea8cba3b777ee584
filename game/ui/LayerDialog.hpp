// LayerDialog: the modal touch barrier under every dialog, bonus round and animation lock. While it
// is in the running scene it takes every touch before the rest of the screen (priority -129, one
// before the menus) and swallows it; only the touch handlers on its allow list (as a rule the menu
// of the dialog that holds it) are offered the touches, and those that claim one receive its moves
// and its end. A touch that ends without any allowed claimer is a tap outside the dialog, reported
// to the delegate's onNoTouches(). show()/dimiss() pop a content layer in and out.
//
// Created autoreleased, owned by the layer it is added to; the allowed handlers and the delegate are
// not owned and must outlive it (they are usually its siblings or its owner). Main thread only.
#pragma once

#include <vector>

#include "engine/core/Layer.hpp"

namespace velmora {

// The pop of a classic dialog, in and out: each step scales to its size in its seconds.
struct PopStep {
  float scale;
  float seconds;
};
struct PopMotion {
  PopStep in[2];   // from scale 0
  PopStep out[2];  // back to scale 0
};
inline constexpr PopMotion kDialogPop{
    .in = {{1.1f, 0.15f}, {1.0f, 0.1f}},
    .out = {{1.1f, 0.1f}, {0.0f, 0.15f}},
};

// Hears what happens on a LayerDialog.
class LayerDialogDelegate {
 public:
  virtual ~LayerDialogDelegate() = default;
  // A touch ended that no allowed handler had claimed.
  virtual void onNoTouches() = 0;
  // dimiss() was called (before the pop-out animation ends).
  virtual void onDismiss() = 0;
};

class LayerDialog : public stage::Layer {
 public:
  // The barrier's touch priority: before every menu (-128).
  static constexpr int kTouchPriority = -129;

  static LayerDialog* create();
  bool init() override;

  // Appends a handler that may receive touches.
  void addAllow(stage::TouchHandler* handler);
  // Empties the allow list.
  void clearAllows();
  // Adds content as a child and pops it in: scale 0 -> 1.1 in 0.15 s -> 1 in 0.1 s.
  void show(stage::Node* content);
  // Tells the delegate, pops the content out (1.1 in 0.1 s, 0 in 0.15 s) and then removes itself.
  void dimiss();

  [[nodiscard]] const std::vector<stage::TouchHandler*>& getAllows() const { return allows; }
  [[nodiscard]] stage::Node* getContent() const { return content; }

  bool onTouchBegan(stage::Touch* touch) override;
  void onTouchMoved(stage::Touch* touch) override;
  void onTouchEnded(stage::Touch* touch) override;
  void onTouchCancelled(stage::Touch* touch) override;

  // Set by the owner; may be null.
  LayerDialogDelegate* delegate = nullptr;

 protected:
  LayerDialog() = default;

 private:
  void finishTouch(stage::Touch* touch, bool cancelled);

  std::vector<stage::TouchHandler*> allows;
  std::vector<stage::TouchHandler*> activeAllows;
  stage::Node* content = nullptr;  // a child once shown
};

}  // namespace velmora
