/*
 * Ties a node's touch and back key input to the time it spends in the running scene, and adds a
 * variant that paints its rectangle in one colour. The setters store the wanted state and act on
 * the dispatcher only while the node runs; enterHook later registers whatever was switched on, and
 * exitHook withdraws it. The painted variant keeps its fill in the node's own colour and opacity,
 * so a change to either changes the fill.
 */
#include "engine/core/Layer.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/TouchDispatcher.hpp"

namespace stage {

// ---- Layer ----

Layer* Layer::create() { return initAndAutorelease(new Layer); }

bool Layer::init() {
  // With the anchor ignored, the position places the corner, while the centred anchor still serves
  // as the pivot for scale and rotation.
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::shared().getWinSize());
  return true;
}

Layer::~Layer() {
  unregisterFromTouchDispatcher();
  unregisterBackKey();
}

void Layer::setTouchEnabled(bool on) {
  if (touchEnabled_ == on) return;
  touchEnabled_ = on;
  if (isRunning()) {
    if (on) {
      registerWithTouchDispatcher();
    } else {
      unregisterFromTouchDispatcher();
    }
  }
}

void Layer::setTouchPriority(int priority) {
  touchPriority_ = priority;
  // The dispatcher is handed the priority at registration, so a live layer is taken out and put
  // back; one that is not running hands it over in enterHook.
  if (touchEnabled_ && isRunning()) {
    unregisterFromTouchDispatcher();
    registerWithTouchDispatcher();
  }
}

void Layer::setSwallowsTouches(bool on) {
  swallows_ = on;
  if (touchEnabled_ && isRunning()) TouchDispatcher::shared().addTargetedHandler(this, touchPriority_, swallows_);
}

void Layer::setKeypadEnabled(bool on) {
  if (keypadEnabled_ == on) return;
  keypadEnabled_ = on;
  if (isRunning()) {
    if (on) {
      registerBackKey();
    } else {
      unregisterBackKey();
    }
  }
}

void Layer::registerWithTouchDispatcher() {
  TouchDispatcher::shared().addTargetedHandler(this, touchPriority_, swallows_);
}

void Layer::unregisterFromTouchDispatcher() { TouchDispatcher::shared().removeHandler(this); }

void Layer::registerBackKey() {
  // A nonzero id means a handler is already held, so a repeated call adds nothing. The lambda
  // captures a bare this, which is why the destructor withdraws it too.
  if (backKeyId_ == 0) backKeyId_ = TouchDispatcher::shared().addBackKeyHandler([this] { keyBackClicked(); });
}

void Layer::unregisterBackKey() {
  if (backKeyId_ != 0) TouchDispatcher::shared().removeBackKeyHandler(backKeyId_);
  backKeyId_ = 0;
}

void Layer::enterHook() {
  Node::enterHook();
  if (touchEnabled_) registerWithTouchDispatcher();
  if (keypadEnabled_) registerBackKey();
}

void Layer::exitHook() {
  if (touchEnabled_) unregisterFromTouchDispatcher();
  unregisterBackKey();
  Node::exitHook();
}

// ---- LayerColor ----

LayerColor* LayerColor::create(Color4B color) {
  Size s = Director::shared().getWinSize();
  return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
  return initAndAutorelease(new LayerColor, color, width, height);
}

bool LayerColor::init() {
  Size s = Director::shared().getWinSize();
  return init({0, 0, 0, 0}, s.width, s.height);
}

bool LayerColor::init(Color4B color, float width, float height) {
  if (!Layer::init()) return false;
  // The fill's alpha is the layer's own opacity; children keep theirs.
  setCascadeOpacityEnabled(false);
  setCascadeColorEnabled(false);
  setFillColor(color);
  setContentSize({width, height});
  return true;
}

Color4B LayerColor::getFillColor() const { return Color4B(getColor(), getOpacity()); }

void LayerColor::setFillColor(Color4B color) {
  setColor(color.rgb());
  setOpacity(color.a);
}

void LayerColor::draw(const RenderContext& ctx) {
  // A fully transparent fill (the wrapper layer of every screen) changes no pixel under alpha blending.
  if (ctx.opacity == 0 && blend_ == BlendFunc::alpha()) return;
  Size s = getContentSize();
  // White is passed because the fill colour and opacity already travel in ctx, where
  // Node::contextFor put them.
  drawSolidRect(ctx, Rect(0, 0, s.width, s.height), {255, 255, 255, 255}, blend_);
}

}  // namespace stage
