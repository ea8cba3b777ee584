// Layer: a full-screen node that can receive touches and the back key. LayerColor: a layer that
// fills its content rectangle with a colour.
//
// A layer's content size is the design resolution; its position places its bottom-left corner.
// With touches enabled, the layer registers itself with the TouchDispatcher while it is in the
// running scene (on enter; unregistered on exit), at its touch priority (0 by default) and with its
// swallowing flag (on by default); a subclass overrides onTouchBegan/Moved/Ended/Cancelled. With
// the back key enabled it receives keyBackClicked() while running. Created with create(); owned by
// its parent.
#pragma once

#include "engine/core/Color.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Touch.hpp"

namespace stage {

class Layer : public Node, public TouchHandler {
 public:
  // A new empty layer of the design size. Autoreleased.
  static Layer* create();
  bool init() override;
  ~Layer() override;

  // Turns touch handling on or off (takes effect at once when running).
  void setTouchEnabled(bool on);
  [[nodiscard]] bool isTouchEnabled() const { return touchEnabled_; }
  // The dispatcher priority (lower is earlier).
  void setTouchPriority(int priority);
  [[nodiscard]] int getTouchPriority() const { return touchPriority_; }
  // Whether a touch this layer claims is kept from the handlers after it.
  void setSwallowsTouches(bool on);
  [[nodiscard]] bool isSwallowsTouches() const { return swallows_; }
  // Turns the back key on or off.
  void setKeypadEnabled(bool on);
  [[nodiscard]] bool isKeypadEnabled() const { return keypadEnabled_; }
  // Called for the back key while running with the keypad enabled.
  virtual void keyBackClicked() {}

  Ref* touchHandlerRef() override { return this; }

 protected:
  Layer() = default;
  void enterHook() override;
  void exitHook() override;
  // Registers with the touch dispatcher; overrides may register differently.
  virtual void registerWithTouchDispatcher();
  void unregisterFromTouchDispatcher();

 private:
  void registerBackKey();
  void unregisterBackKey();
  bool touchEnabled_ = false;
  bool swallows_ = true;
  bool keypadEnabled_ = false;
  int touchPriority_ = 0;
  int backKeyId_ = 0;
};

class LayerColor : public Layer {
 public:
  // A layer of the design size filled with the colour (its alpha becomes the opacity).
  static LayerColor* create(Color4B color);
  // The same with a size.
  static LayerColor* create(Color4B color, float width, float height);
  bool init(Color4B color, float width, float height);
  bool init() override;

  void draw(const RenderContext& ctx) override;
  // The fill colour with the layer's opacity as alpha.
  [[nodiscard]] Color4B getFillColor() const;
  // Sets colour and opacity together.
  void setFillColor(Color4B color);
  // Changes the size.
  void changeWidthAndHeight(float width, float height) { setContentSize({width, height}); }
  // The blend function of the fill (ordinary alpha blending by default).
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  [[nodiscard]] BlendFunc getBlendFunc() const { return blend_; }

 protected:
  LayerColor() = default;

 private:
  BlendFunc blend_ = BlendFunc::alpha();
};

}  // namespace stage
