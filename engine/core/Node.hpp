// The element of the scene tree: a transform (position, anchor point, scale, rotation, skew), a
// content size, a z-order among its siblings, a tag, a user object, visibility, and an opacity and
// colour that cascade to its children; its own scheduled callbacks and actions.
//
// Ownership: a parent retains each child; removing a child releases it. create() returns an
// autoreleased node (see Ref.hpp). Scheduled callbacks and actions belong to the node: they are
// paused while the node is not in the running scene and dropped by cleanup() or when it dies.
//
// Lifecycle, in this fixed order: entering the running scene calls onEnter() on the parent first,
// then on its children; onEnterTransitionDidFinish() likewise parent first once the scene's
// transition (if any) has finished. Leaving calls onExitTransitionDidStart() and onExit() on the
// children first, then on the parent. A child added to a running parent enters at once; a child
// removed from it exits at once. Traversals (enter/exit/cleanup) work on a snapshot of the child
// list, so children added or removed during one do not disturb it; drawing tolerates removals.
//
// Coordinates: points, origin bottom left, y up; rotation in degrees clockwise. The world space is
// the space of the scene (the design resolution).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/Geometry.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Renderer.hpp"
#include "engine/core/Scheduler.hpp"

namespace stage {

class Action;
class ActionManager;
class DisplayFrame;
class Touch;

class Node : public Ref {
 public:
  // The tag of a node that has none.
  static constexpr int kInvalidTag = -1;

  // A new empty node. Autoreleased.
  static Node* create();
  // The initialiser; subclasses extend it and return false on failure. A subclass that adds an
  // initialiser with parameters also writes `using Base::init;` so the plain one stays visible.
  virtual bool init();
  ~Node() override;

  // ---- Tree ----

  // Adds a child on top of its siblings of the same z-order (z = the child's own z-order).
  virtual void addChild(Node* child);
  // Adds a child with a z-order.
  virtual void addChild(Node* child, int zOrder);
  // Adds a child with a z-order and a tag.
  virtual void addChild(Node* child, int zOrder, int tag);
  // The first child with the tag, or null.
  [[nodiscard]] Node* getChildByTag(int tag) const;
  // The children in drawing order: ascending z-order, equal z-orders in order of addition.
  [[nodiscard]] const std::vector<Node*>& getChildren() const { return children_; }
  // The number of children.
  [[nodiscard]] std::size_t getChildrenCount() const { return children_.size(); }
  // The parent, or null.
  [[nodiscard]] Node* getParent() const { return parent_; }
  // Removes this node from its parent with cleanup.
  void removeFromParent() { removeFromParentAndCleanup(true); }
  // Removes this node from its parent; with cleanup its actions and callbacks are dropped.
  void removeFromParentAndCleanup(bool cleanup);
  // Removes a child (ignored with a log line when it is not a child).
  virtual void removeChild(Node* child, bool cleanup = true);
  // Removes the first child with the tag.
  void removeChildByTag(int tag, bool cleanup = true);
  // Removes every child with cleanup.
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  // Removes every child.
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  // Gives a child a new z-order; it goes on top of its new z-order group.
  void reorderChild(Node* child, int zOrder);

  // ---- Properties ----

  // The z-order among the siblings (also settable before the node has a parent).
  void setZOrder(int zOrder);
  [[nodiscard]] int getZOrder() const { return zOrder_; }
  // Position of the anchor point in the parent's space.
  virtual void setPosition(Vec2 position);
  void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
  void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
  void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
  [[nodiscard]] Vec2 getPosition() const { return position_; }
  [[nodiscard]] float getPositionX() const { return position_.x; }
  [[nodiscard]] float getPositionY() const { return position_.y; }
  // Anchor point as a fraction of the content size ((0.5, 0.5) by default): the point that sits
  // at the position and about which the node scales and rotates.
  virtual void setAnchorPoint(Vec2 anchor);
  [[nodiscard]] Vec2 getAnchorPoint() const { return anchor_; }
  // The anchor point in points of the content.
  [[nodiscard]] Vec2 getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  }
  // When set (layers and scenes), the position places the bottom-left corner instead of the anchor
  // point; scaling and rotating still happen about the anchor point.
  void setIgnoreAnchorPointForPosition(bool ignore);
  [[nodiscard]] bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
  // The untransformed size of the node's content.
  virtual void setContentSize(Size size);
  [[nodiscard]] Size getContentSize() const { return contentSize_; }
  // Scale on both axes.
  void setScale(float scale) { setScale(scale, scale); }
  void setScale(float scaleX, float scaleY);
  void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
  void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
  // The x scale (use getScaleX/getScaleY when they differ).
  [[nodiscard]] float getScale() const { return scaleX_; }
  [[nodiscard]] float getScaleX() const { return scaleX_; }
  [[nodiscard]] float getScaleY() const { return scaleY_; }
  // Rotation in degrees, clockwise.
  void setRotation(float degrees);
  [[nodiscard]] float getRotation() const { return rotation_; }
  // Skew angles in degrees (x: lines of constant y lean; y: lines of constant x lean).
  void setSkewX(float degrees);
  void setSkewY(float degrees);
  [[nodiscard]] float getSkewX() const { return skewX_; }
  [[nodiscard]] float getSkewY() const { return skewY_; }
  // Width factor of a turn about the vertical axis (cos of the turn), set by the orbit action; it
  // multiplies the x scale when drawing and hit testing.
  void setOrbitScaleX(float factor);
  [[nodiscard]] float getOrbitScaleX() const { return orbitScaleX_; }

  // Visibility; an invisible node draws nothing, nor do its children.
  virtual void setVisible(bool visible) { visible_ = visible; }
  [[nodiscard]] bool isVisible() const { return visible_; }
  // True when this node and all its ancestors are visible.
  [[nodiscard]] bool isVisibleInTree() const;
  // Own opacity, 0..255.
  virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
  [[nodiscard]] std::uint8_t getOpacity() const { return opacity_; }
  // Own opacity times that cascaded from the ancestors.
  [[nodiscard]] std::uint8_t getDisplayedOpacity() const;
  // Own colour (white by default), multiplying what the node draws.
  virtual void setColor(Color3B color) { color_ = color; }
  [[nodiscard]] Color3B getColor() const { return color_; }
  // Own colour times that cascaded from the ancestors.
  [[nodiscard]] Color3B getDisplayedColor() const;
  // Whether this node passes its displayed opacity / colour on to its children (on by default).
  void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
  [[nodiscard]] bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
  [[nodiscard]] bool isCascadeColorEnabled() const { return cascadeColor_; }

  // A number the owner chooses (kInvalidTag by default).
  void setTag(int tag) { tag_ = tag; }
  [[nodiscard]] int getTag() const { return tag_; }
  // An untyped pointer the owner chooses; not owned.
  void setUserData(void* data) { userData_ = data; }
  [[nodiscard]] void* getUserData() const { return userData_; }
  // A Ref the owner chooses; retained while set.
  void setUserObject(Ref* object);
  [[nodiscard]] Ref* getUserObject() const { return userObject_; }

  // ---- Space conversion ----

  // Node space -> parent space.
  [[nodiscard]] AffineTransform getNodeToParentTransform() const;
  // Parent space -> node space.
  [[nodiscard]] AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
  // Node space -> world space (through all ancestors).
  [[nodiscard]] AffineTransform getNodeToWorldTransform() const;
  // World space -> node space.
  [[nodiscard]] AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
  // A world point in node space (origin at the bottom left of the content).
  [[nodiscard]] Vec2 convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }
  // A node point in world space.
  [[nodiscard]] Vec2 convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }
  // The same relative to the anchor point.
  [[nodiscard]] Vec2 convertToNodeSpaceAR(Vec2 world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
  [[nodiscard]] Vec2 convertToWorldSpaceAR(Vec2 local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }
  // A touch's location in node space.
  [[nodiscard]] Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  // The content rectangle in the parent's space (axis-aligned bounds of the transformed content).
  [[nodiscard]] Rect getBoundingBox() const;

  // ---- Lifecycle ----

  // True while the node is in the running scene.
  [[nodiscard]] bool isRunning() const { return running_; }
  // Hooks of the lifecycle (see the class comment). The base versions do nothing, so overrides
  // may call them or not.
  virtual void onEnter() {}
  virtual void onEnterTransitionDidFinish() {}
  virtual void onExitTransitionDidStart() {}
  virtual void onExit() {}
  // Drops this node's and its descendants' actions and scheduled callbacks.
  virtual void cleanup();

  // Drivers of the lifecycle over the subtree; the tree and the Director call these.
  void enterTree();
  void enterTransitionDidFinishTree();
  void exitTransitionDidStartTree();
  void exitTree();

  // ---- Scheduling ----

  // The node is kept alive while its own callbacks run, so a callback may remove it.
  // Calls update(dt) every frame; lower priorities first.
  void scheduleUpdate(int priority = 0);
  void unscheduleUpdate();
  // The per-frame step; does nothing by default.
  virtual void update(float dt);
  // Schedules cb under key every interval seconds (0: every frame), 1 + repeat times, first after
  // delay seconds when delay > 0 (see Scheduler for the timing rules).
  void schedule(std::function<void(float)> cb, const std::string& key, float interval = 0,
                unsigned repeat = Scheduler::kRepeatForever, float delay = 0);
  // Calls cb once after delay seconds.
  void scheduleOnce(std::function<void(float)> cb, const std::string& key, float delay);
  void unschedule(const std::string& key);
  [[nodiscard]] bool isScheduled(const std::string& key) const;
  // The same for a member operation of this node (its own key).
  template <class T>
  void schedule(void (T::*member)(float), float interval = 0, unsigned repeat = Scheduler::kRepeatForever,
                float delay = 0) {
    schedule(bindMember(member), memberKey(member), interval, repeat, delay);
  }
  template <class T>
  void scheduleOnce(void (T::*member)(float), float delay) {
    scheduleOnce(bindMember(member), memberKey(member), delay);
  }
  template <class T>
  void unschedule(void (T::*member)(float)) { unschedule(memberKey(member)); }
  template <class T>
  [[nodiscard]] bool isScheduled(void (T::*member)(float)) const { return isScheduled(memberKey(member)); }
  // Drops every scheduled callback of this node, the per-frame update included.
  void unscheduleAllCallbacks();
  // Pauses / resumes this node's callbacks and actions (entering and leaving do it too).
  void pauseSchedulerAndActions();
  void resumeSchedulerAndActions();

  // ---- Actions ----

  // Starts an action on this node; the action manager retains it. Returns the action.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  [[nodiscard]] Action* getActionByTag(int tag) const;
  [[nodiscard]] std::size_t getNumberOfRunningActions() const;

  // ---- Drawing ----

  // Draws the subtree: children with negative z-order, then this node, then the others. Skipped
  // when invisible. Overrides (clipping, say) wrap the base call.
  virtual void visit(const RenderContext& parent);
  // Emits this node's own triangles; nothing by default.
  virtual void draw(const RenderContext& ctx);
  // The context of this node given its parent's: transform, displayed opacity and colour.
  [[nodiscard]] RenderContext contextFor(const RenderContext& parent) const;

  // ---- Frames ----

  // Shows a display frame (sprites override this; the base ignores it).
  virtual void setDisplayFrame(DisplayFrame* frame);
  // The display frame shown, or null.
  [[nodiscard]] virtual DisplayFrame* getDisplayFrame() const { return nullptr; }

 protected:
  Node();
  // Visits the children with negative z-order, draws this node, visits the others.
  void visitChildrenAndSelf(const RenderContext& ctx);
  // What an engine class must do on entering / leaving the running scene (touch registration,
  // say): called just before onEnter() and just after onExit(), so it happens whether or not an
  // override of those calls its base. Overrides call the base version.
  virtual void enterHook() {}
  virtual void exitHook() {}

 private:
  template <class T>
  std::function<void(float)> bindMember(void (T::*member)(float)) {
    T* self = static_cast<T*>(this);
    return [self, member](float dt) { (self->*member)(dt); };
  }
  template <class M>
  static std::string memberKey(M member) {
    std::string key(sizeof member + 1, '\0');
    key[0] = '\x01';  // ordinary keys are text; member keys start with a control byte
    std::memcpy(key.data() + 1, &member, sizeof member);
    return key;
  }
  void insertChild(Node* child);
  void detachChild(Node* child, bool cleanup);
  void markTransformDirty() { transformDirty_ = true; }

  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  Vec2 position_;
  Vec2 anchor_{0.5f, 0.5f};
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  float skewX_ = 0, skewY_ = 0;
  float orbitScaleX_ = 1;
  int zOrder_ = 0;
  int tag_ = kInvalidTag;
  std::uint8_t opacity_ = 255;
  Color3B color_;
  bool visible_ = true;
  bool ignoreAnchor_ = false;
  bool cascadeOpacity_ = true;
  bool cascadeColor_ = true;
  bool running_ = false;
  void* userData_ = nullptr;
  Ref* userObject_ = nullptr;
  Scheduler* scheduler_;
  ActionManager* actionManager_;
  mutable AffineTransform transform_;
  mutable bool transformDirty_ = true;
};

}  // namespace stage
