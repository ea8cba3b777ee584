/*
 * Keeps an ordered tree of retained children and drives what follows its shape: transforms,
 * inherited colour and opacity, entry and exit, timers, actions and drawing. A parent holds a
 * reference to each child, while parent_ is a bare pointer back. Hooks and callbacks may change
 * the tree, so the lifecycle walks use retained snapshots and the drawing walk retains each child
 * around its visit. running_ decides whether new timers and actions start live or paused; entering
 * resumes them and exiting pauses them. Geometry setters only mark the local matrix dirty, and the
 * next request rebuilds it.
 */
#include "engine/core/Node.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/base/Log.hpp"
#include "engine/core/Action.hpp"
#include "engine/core/ActionManager.hpp"
#include "engine/core/Touch.hpp"

namespace stage {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

std::uint8_t mul8(std::uint8_t a, std::uint8_t b) {
  // Treats both bytes as fractions of 255; the added 127 rounds to nearest. 100 and 130 give
  // (13000 + 127) / 255 = 51, where plain division would give 50. A factor of 255 leaves the other
  // value unchanged.
  return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}

Color3B mulColor(Color3B a, Color3B b) { return {mul8(a.r, b.r), mul8(a.g, b.g), mul8(a.b, b.b)}; }

// Keeps the nodes of a snapshot alive while a traversal calls into them.
struct Snapshot {
  explicit Snapshot(const std::vector<Node*>& nodes) : list(nodes) {
    for (Node* n : list) n->retain();
  }
  ~Snapshot() {
    for (Node* n : list) n->release();
  }
  // A copy would release each node a second time for a single retain.
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  std::vector<Node*> list;
};

}  // namespace

Node::Node() : scheduler_(&Scheduler::shared()), actionManager_(&ActionManager::shared()) {}

Node* Node::create() { return initAndAutorelease(new Node); }

bool Node::init() { return true; }

Node::~Node() {
  // The closures made by holding() capture the node without retaining it, so one left in the
  // scheduler would later run on a dead pointer.
  scheduler_->unscheduleAllForTarget(this);
  actionManager_->removeAllActionsFromTarget(this);
  std::vector<Node*> kids;
  // The list is emptied first, so code reached from a child's release finds this node already
  // without children.
  kids.swap(children_);
  for (Node* child : kids) {
    child->parent_ = nullptr;
    child->release();
  }
  if (userObject_) userObject_->release();
}

// ---- Tree ----

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kInvalidTag); }

// A null child, a child that has a parent, and the node itself are logged and trip an assert; with
// NDEBUG defined the call just returns and the tree stays as it was.
void Node::addChild(Node* child, int zOrder, int tag) {
  if (!child) {
    log("stage: addChild(null) ignored; create the child first and check that create() succeeded");
    assert(false && "addChild(null)");
    return;
  }
  if (child->parent_) {
    log("stage: addChild: the node already has a parent; remove it from that parent first");
    assert(false && "addChild of a node that has a parent");
    return;
  }
  if (child == this) {
    log("stage: addChild: a node cannot be its own child");
    assert(false && "addChild(this)");
    return;
  }
  child->retain();
  child->zOrder_ = zOrder;
  child->tag_ = tag;
  child->parent_ = this;
  insertChild(child);
  // A child added to a running parent goes through both entry phases at once, since the parent's
  // own walk may be long over.
  if (running_) {
    child->enterTree();
    child->enterTransitionDidFinishTree();
  }
}

void Node::insertChild(Node* child) {
  // upper_bound puts the child behind siblings of equal order, so equals draw in the order they
  // were added: a new 0 among {-1, 0, 0, 2} lands at index 3. The list must stay sorted, for this
  // search and for the split in visitChildrenAndSelf.
  auto pos = std::upper_bound(children_.begin(), children_.end(), child->zOrder_,
                              [](int z, const Node* n) { return z < n->zOrder_; });
  children_.insert(pos, child);
}

Node* Node::getChildByTag(int tag) const {
  // Looks at direct children only; among duplicate tags the first in drawing order wins.
  for (Node* c : children_) {
    if (c->tag_ == tag) return c;
  }
  return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child) return;
  if (child->parent_ != this) {
    log("stage: removeChild: the node is not a child of this node; nothing removed");
    return;
  }
  detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
  child->retain();  // alive through its exit notifications
  // The exit notifications run while the child is still linked, so its hooks can reach the parent.
  if (child->running_) {
    child->exitTransitionDidStartTree();
    child->exitTree();
  }
  if (cleanup) child->cleanup();
  auto it = std::find(children_.begin(), children_.end(), child);
  // A hook may already have removed the child or moved it elsewhere. Checking again makes sure
  // this parent's reference is given back just once.
  if (it != children_.end() && child->parent_ == this) {
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();  // the parent's reference
  }
  child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* c = getChildByTag(tag)) {
    removeChild(c, cleanup);
  }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  Snapshot snap(children_);
  for (Node* c : snap.list) {
    // An exit hook of an earlier child may have detached this one, so its parent is checked again.
    if (c->parent_ == this) detachChild(c, cleanup);
  }
}

void Node::reorderChild(Node* child, int zOrder) {
  if (!child || child->parent_ != this) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // The child leaves the list before its order changes, because insertChild searches a sorted
  // list. It stays retained and running throughout, and even an unchanged order moves it behind
  // its equals.
  children_.erase(it);
  child->zOrder_ = zOrder;
  insertChild(child);
}

// ---- Properties ----

void Node::setZOrder(int zOrder) {
  if (parent_) {
    // Assigning the field directly would leave the node in the wrong slot of the parent's sorted
    // list.
    parent_->reorderChild(this, zOrder);
  } else {
    zOrder_ = zOrder;
  }
}

void Node::setPosition(Vec2 position) {
  position_ = position;
  markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
  anchor_ = anchor;
  markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchor_ = ignore;
  markTransformDirty();
}

void Node::setContentSize(Size size) {
  contentSize_ = size;
  markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  markTransformDirty();
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
  markTransformDirty();
}

void Node::setSkewX(float degrees) {
  skewX_ = degrees;
  markTransformDirty();
}

void Node::setSkewY(float degrees) {
  skewY_ = degrees;
  markTransformDirty();
}

void Node::setOrbitScaleX(float factor) {
  orbitScaleX_ = factor;
  markTransformDirty();
}

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->visible_) return false;
  }
  return true;
}

std::uint8_t Node::getDisplayedOpacity() const {
  std::uint8_t o = opacity_;
  // The walk ends at the first ancestor that does not cascade, and that ancestor's own opacity is
  // left out too. Opacity 128 under one cascading parent at 128 gives 64.
  for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) o = mul8(o, p->opacity_);
  return o;
}

Color3B Node::getDisplayedColor() const {
  Color3B c = color_;
  for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) c = mulColor(c, p->color_);
  return c;
}

void Node::setUserObject(Ref* object) {
  // Retaining first matters when the object is the one already stored: releasing it first could
  // destroy it.
  if (object) object->retain();
  if (userObject_) userObject_->release();
  userObject_ = object;
}

// ---- Space conversion ----

AffineTransform Node::getNodeToParentTransform() const {
  if (!transformDirty_) return transform_;
  Vec2 a = getAnchorPointInPoints();
  Vec2 p = position_;
  // Here the position means the corner; adding the anchor offset lets the code below pivot on the
  // anchor in both modes.
  if (ignoreAnchor_) p += a;
  float sx = scaleX_ * orbitScaleX_;
  float sy = scaleY_;
  // Skew and scale, then the clockwise rotation.
  AffineTransform ks{sx, std::tan(skewY_ * kDegToRad) * sx, std::tan(skewX_ * kDegToRad) * sy, sy, 0, 0};
  AffineTransform m = ks;
  if (rotation_ != 0) {
    float c = std::cos(rotation_ * kDegToRad);
    float s = std::sin(rotation_ * kDegToRad);
    // With y upwards, 90 degrees gives c = 0 and s = 1, which takes (1, 0) to (0, -1): a clockwise
    // turn.
    m = ks.then(AffineTransform{c, -s, s, c, 0, 0});
  }
  // Chooses the translation that puts the anchor exactly on p. With scale 2, an anchor at (50, 25)
  // points and p = (200, 100), tx = 200 - 100 = 100 and ty = 100 - 50 = 50, so the anchor maps to
  // 2 * 50 + 100 = 200 across and 2 * 25 + 50 = 100 up.
  m.tx = p.x - (m.a * a.x + m.c * a.y);
  m.ty = p.y - (m.b * a.x + m.d * a.y);
  transform_ = m;
  transformDirty_ = false;
  return m;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // then() applies its left side first, so the product grows from this node outwards to the root.
  for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->getNodeToParentTransform());
  return t;
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return touch ? convertToNodeSpace(touch->getLocation()) : Vec2{};
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- Lifecycle ----

void Node::enterTree() {
  if (running_) return;
  // Set before the hooks, so timers and actions started in onEnter are not paused, and a child
  // added there is entered by addChild itself. The loop below then finds that child already
  // running and its enterTree returns at once.
  running_ = true;
  scheduler_->resumeTarget(this);
  actionManager_->resumeTarget(this);
  enterHook();
  onEnter();
  Snapshot snap(children_);
  for (Node* c : snap.list) {
    // An earlier child's hook may have removed this one or taken the whole node out of the scene.
    if (c->parent_ == this && running_) c->enterTree();
  }
}

void Node::enterTransitionDidFinishTree() {
  if (!running_) return;
  onEnterTransitionDidFinish();
  Snapshot snap(children_);
  for (Node* c : snap.list) {
    if (c->parent_ == this) c->enterTransitionDidFinishTree();
  }
}

void Node::exitTransitionDidStartTree() {
  if (!running_) return;
  {
    Snapshot snap(children_);
    for (Node* c : snap.list) {
      if (c->parent_ == this) c->exitTransitionDidStartTree();
    }
  }
  onExitTransitionDidStart();
}

// Mirrors enterTree: children leave before their parent, and running_ falls only after onExit and
// exitHook, so both still see a running node.
void Node::exitTree() {
  if (!running_) return;
  {
    Snapshot snap(children_);
    for (Node* c : snap.list) {
      if (c->parent_ == this) c->exitTree();
    }
  }
  onExit();
  exitHook();
  running_ = false;
  scheduler_->pauseTarget(this);
  actionManager_->pauseTarget(this);
}

// Works on the whole subtree. Exiting merely pauses actions and callbacks, while this discards
// them, so a node added again afterwards has to start them anew.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  Snapshot snap(children_);
  for (Node* c : snap.list) c->cleanup();
}

// ---- Scheduling ----

namespace {
// Wraps a callback of a node so the node stays alive through the call, even when the callback
// removes it from the tree.
std::function<void(float)> holding(Node* node, std::function<void(float)> cb) {
  return [node, cb = std::move(cb)](float dt) {
    // The reference lasts only for the call. One stored in the closure would keep a scheduled node
    // alive until somebody unscheduled it, and the destructor could not do that job.
    node->retain();
    cb(dt);
    node->release();
  };
}
}  // namespace

void Node::scheduleUpdate(int priority) {
  scheduler_->scheduleUpdate(this, priority, holding(this, [this](float dt) { update(dt); }));
  // Outside the running scene the callback waits, and enterTree resumes it.
  if (!running_) scheduler_->pauseTarget(this);
}

void Node::unscheduleUpdate() { scheduler_->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> cb, const std::string& key, float interval, unsigned repeat,
                    float delay) {
  scheduler_->schedule(this, key, holding(this, std::move(cb)), interval, repeat, delay);
  if (!running_) scheduler_->pauseTarget(this);
}

void Node::scheduleOnce(std::function<void(float)> cb, const std::string& key, float delay) {
  scheduler_->scheduleOnce(this, key, holding(this, std::move(cb)), delay);
  if (!running_) scheduler_->pauseTarget(this);
}

void Node::unschedule(const std::string& key) { scheduler_->unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const { return scheduler_->isScheduled(this, key); }

void Node::unscheduleAllCallbacks() {
  // The paused state is read before the removal and put back after it, so callbacks scheduled
  // later on a paused node still wait.
  bool paused = scheduler_->isTargetPaused(this);
  scheduler_->unscheduleAllForTarget(this);
  if (paused) scheduler_->pauseTarget(this);
}

void Node::pauseSchedulerAndActions() {
  scheduler_->pauseTarget(this);
  actionManager_->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
  scheduler_->resumeTarget(this);
  actionManager_->resumeTarget(this);
}

// ---- Actions ----

Action* Node::runAction(Action* action) {
  if (!action) {
    log("stage: runAction(null) ignored; check that the action's create() succeeded");
    return nullptr;
  }
  actionManager_->addAction(action, this);
  // An action may be attached before the node is in the scene; it is held until enterTree resumes
  // the target.
  if (!running_) actionManager_->pauseTarget(this);
  return action;
}

void Node::stopAllActions() {
  bool paused = actionManager_->isTargetPaused(this);
  actionManager_->removeAllActionsFromTarget(this);
  if (paused) actionManager_->pauseTarget(this);
}

void Node::stopAction(Action* action) { actionManager_->removeAction(action); }

void Node::stopActionByTag(int tag) { actionManager_->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager_->getActionByTag(tag, this); }

std::size_t Node::getNumberOfRunningActions() const { return actionManager_->numberOfRunningActionsInTarget(this); }

// ---- Drawing ----

RenderContext Node::contextFor(const RenderContext& parent) const {
  RenderContext ctx = parent;
  ctx.transform = getNodeToParentTransform().then(parent.transform);
  // The parent's context already carries the product of the levels above, so one multiplication
  // here replaces the walk of getDisplayedOpacity and getDisplayedColor.
  bool inheritOpacity = parent_ && parent_->cascadeOpacity_;
  bool inheritColor = parent_ && parent_->cascadeColor_;
  ctx.opacity = inheritOpacity ? mul8(opacity_, parent.opacity) : opacity_;
  ctx.color = inheritColor ? mulColor(color_, parent.color) : color_;
  return ctx;
}

void Node::visit(const RenderContext& parent) {
  // Returning here skips the children as well, whatever their own flags say.
  if (!visible_) return;
  visitChildrenAndSelf(contextFor(parent));
}

void Node::visitChildrenAndSelf(const RenderContext& ctx) {
  // One index runs through both loops: children of negative order are drawn beneath this node's
  // own picture, the rest on top. Orders {-2, -1, 0, 3} draw two children, then the node, then the
  // other two.
  std::size_t i = 0;
  // Index-based so that a child removed while drawing (unusual) cannot invalidate the walk.
  for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
    Node* c = children_[i];
    c->retain();
    c->visit(ctx);
    c->release();
  }
  draw(ctx);
  for (; i < children_.size(); ++i) {
    Node* c = children_[i];
    c->retain();
    c->visit(ctx);
    c->release();
  }
}

void Node::draw(const RenderContext&) {}

void Node::setDisplayFrame(DisplayFrame*) {}

}  // namespace stage
