/*
 * Keeps the scene stack, the queued host input and the frame clock, and moves them forward
 * together once per step. Scene calls edit the stack at once but leave the actual switch to
 * applyNextScene, and input calls append events that dispatchInput replays on the next step. A
 * scene on screen normally holds two references, one for its stack slot and one for running_, so
 * it can leave the stack and still exit properly. Drawing and touch conversion share one
 * design-to-frame transform, so they agree on where things are.
 */
#include "engine/core/Director.hpp"

#include <algorithm>
#include <chrono>

#include "engine/base/Log.hpp"
#include "engine/base/MainQueue.hpp"
#include "engine/core/ActionManager.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/RenderBackend.hpp"
#include "engine/core/Renderer.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Scheduler.hpp"
#include "engine/core/TableView.hpp"
#include "engine/core/TouchDispatcher.hpp"
#include "engine/core/Transition.hpp"

namespace stage {

namespace {
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }
}  // namespace

Director::Director() {
  // The services the Director drives are created first, so they outlive it at exit.
  ReleasePool::shared();
  MainQueue::shared();
}

Director::~Director() { reset(); }

Director& Director::shared() {
  static Director director;
  return director;
}

// ---- Scenes ----

void Director::runWithScene(Scene* scene) {
  if (!scene) {
    log("stage: runWithScene(null) ignored; check that the scene's create() succeeded");
    return;
  }
  if (!stack_.empty()) {
    log("stage: runWithScene: a scene is already running; use replaceScene or pushScene");
    return;
  }
  pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
  if (!scene) {
    log("stage: replaceScene(null) ignored; check that the scene's create() succeeded");
    return;
  }
  // Retained before the old top is released, so replacing a scene with itself cannot free it.
  scene->retain();
  if (stack_.empty()) {
    stack_.push_back(scene);
  } else {
    stack_.back()->release();
    stack_.back() = scene;
  }
  // next_ needs no reference of its own because the stack slot holds one. A second change in the
  // same frame simply overwrites it, so only the last request is applied.
  next_ = scene;
  nextPending_ = true;
}

void Director::pushScene(Scene* scene) {
  if (!scene) {
    log("stage: pushScene(null) ignored; check that the scene's create() succeeded");
    return;
  }
  scene->retain();
  stack_.push_back(scene);
  next_ = scene;
  nextPending_ = true;
}

void Director::popScene() {
  if (stack_.empty()) return;
  stack_.back()->release();  // running_ keeps the scene alive until it has exited
  stack_.pop_back();
  if (stack_.empty()) {
    // next_ is left as it was here; step() purges before it would apply a scene change, so the old
    // value is not used.
    end();
    return;
  }
  next_ = stack_.back();
  nextPending_ = true;
}

void Director::end() { purgePending_ = true; }

void Director::releaseScene(Scene*& slot) {
  if (slot) slot->release();
  slot = nullptr;
}

void Director::applyNextScene() {
  if (!nextPending_) return;
  // The request is cleared before any scene callback runs, so a change asked for during exit or
  // enter is kept for the next step instead of being wiped.
  nextPending_ = false;
  Scene* next = next_;
  next_ = nullptr;
  if (running_ && running_->isTransition() && running_ != next) {
    // A new change while a transition runs: complete the transition at once.
    finishTransition(static_cast<TransitionScene*>(running_));
  }
  // Pushing a scene and popping it again within one frame ends here: the running scene neither
  // exits nor enters.
  if (next == running_) return;
  auto onStack = [this](const Scene* s) { return std::find(stack_.begin(), stack_.end(), s) != stack_.end(); };
  Scene* old = running_;
  if (next && next->isTransition()) {
    auto* t = static_cast<TransitionScene*>(next);
    // The outgoing scene is handed to the transition before its running reference is dropped. It
    // does not exit here; finishTransition does that once the transition is over.
    t->setOutScene(old);
    next->retain();
    running_ = next;
    if (old) old->release();
    next->enterTree();
    return;
  }
  if (old) {
    old->exitTransitionDidStartTree();
    old->exitTree();
    // A scene covered by pushScene is still on the stack, so it exits without cleanup and can
    // enter again after a pop. A popped or replaced one is cleaned up.
    if (!onStack(old)) old->cleanup();
  }
  // Set before the enter calls, so code they run already gets the new scene from
  // getRunningScene().
  running_ = next;
  if (next) next->retain();
  if (old) old->release();
  if (next) {
    next->enterTree();
    next->enterTransitionDidFinishTree();
  }
}

void Director::finishTransition(TransitionScene* t) {
  // A transition that applyNextScene has already completed early may still report its end; it is
  // no longer running_, so the late call does nothing.
  if (!t || running_ != t) return;
  Scene* in = t->getInScene();
  Scene* out = t->getOutScene();
  // The incoming scene takes over the transition's stack slot, with its own reference. If the
  // transition was popped or replaced meanwhile, no slot matches and the stack stays as it is.
  for (Scene*& s : stack_) {
    if (s == t) {
      in->retain();
      s = in;
      t->release();
    }
  }
  in->retain();
  running_ = in;
  // There is no outgoing scene when the transition was the first scene run. After pushing a
  // transition over scene A, A is still on the stack, so it exits but is not cleaned up.
  if (out) {
    out->exitTree();
    if (std::find(stack_.begin(), stack_.end(), out) == stack_.end()) out->cleanup();
  }
  t->exitTree();
  t->cleanup();
  t->autorelease();  // the running reference; the transition may be inside its own callback
  in->enterTransitionDidFinishTree();
}

// Drops the running scene first, then the stack's references, and sets ended_, after which step()
// does nothing until reset().
void Director::purge() {
  purgePending_ = false;
  if (running_) {
    running_->exitTransitionDidStartTree();
    running_->exitTree();
    running_->cleanup();
    releaseScene(running_);
  }
  for (Scene* s : stack_) {
    s->cleanup();
    s->release();
  }
  stack_.clear();
  next_ = nullptr;
  nextPending_ = false;
  ended_ = true;
}

// ---- Geometry ----

void Director::setFrameSize(Size pixels) {
  frameSize_ = pixels;
  // Until a design size is set, the world follows the frame one to one. reset() leaves designSet_
  // alone, so a chosen design size survives it.
  if (!designSet_) designSize_ = pixels;
}

void Director::setDesignResolutionSize(Size design, ResolutionPolicy policy) {
  if (design.width <= 0 || design.height <= 0) {
    log("stage: design resolution %.0fx%.0f ignored; both sides must be positive", design.width, design.height);
    return;
  }
  designSize_ = design;
  policy_ = policy;
  designSet_ = true;
}

// Show-all takes the smaller of the two ratios, so both sides fit, and centres the result. A
// 960x640 design in a 1920x1080 frame gives min(2, 1.6875) = 1.6875, an area of 1620x1080 and an
// origin of (150, 0), leaving bars 150 pixels wide on the left and right.
Rect Director::getViewport() const {
  if (policy_ == ResolutionPolicy::ExactFit) return Rect({}, frameSize_);
  float scale = std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
  float w = designSize_.width * scale;
  float h = designSize_.height * scale;
  return Rect((frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h);
}

AffineTransform Director::getDesignToFrameTransform() const {
  Rect v = getViewport();
  float sx = v.size.width / designSize_.width;
  float sy = v.size.height / designSize_.height;
  return {sx, 0, 0, sy, v.origin.x, v.origin.y};
}

// The y axis is flipped first, because the transform works from the bottom left. With the
// 1920x1080 example, the window point (150, 0) becomes (150, 1080) and then (0, 640), the top left
// of the design. Points on the bars land outside the design area.
Vec2 Director::convertToGL(Vec2 p) const {
  return getDesignToFrameTransform().inverted().apply({p.x, frameSize_.height - p.y});
}

Vec2 Director::convertToUI(Vec2 world) const {
  Vec2 f = getDesignToFrameTransform().apply(world);
  return {f.x, frameSize_.height - f.y};
}

// ---- Input ----

void Director::queueFrameTouch(TouchPhase phase, int id, Vec2 framePointTopLeft) {
  queueTouch(phase, id, convertToGL(framePointTopLeft));
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 worldPoint) {
  input_.push_back({InputEvent::Kind::Touch, phase, id, worldPoint, {}, 0});
}

void Director::queueBackKey() { input_.push_back({InputEvent::Kind::BackKey, TouchPhase::Began, 0, {}, {}, 0}); }

void Director::queueShortcut(const std::string& name, bool down) {
  input_.push_back({InputEvent::Kind::Shortcut, down ? TouchPhase::Began : TouchPhase::Ended, 0, {}, name, 0});
}

void Director::cancelShortcuts() {
  input_.push_back({InputEvent::Kind::Shortcut, TouchPhase::Cancelled, 0, {}, {}, 0});
}

void Director::queueScroll(Vec2 framePointTopLeft, float dx) {
  input_.push_back({InputEvent::Kind::Scroll, TouchPhase::Began, 0, convertToGL(framePointTopLeft), {}, dx});
}

namespace {

// The last button in drawing order under node with the shortcut whose whole chain is visible.
MenuItem* findShortcut(Node* node, const std::string& name) {
  // An invisible node hides its whole subtree, so nothing below it is searched.
  if (node == nullptr || !node->isVisible()) return nullptr;
  MenuItem* found = nullptr;
  if (auto* item = dynamic_cast<MenuItem*>(node); item != nullptr && item->getShortcut() == name) found = item;
  for (Node* child : node->getChildren()) {
    if (MenuItem* below = findShortcut(child, name)) found = below;
  }
  return found;
}

// Touches of keys take ids far from those of fingers and the mouse.
constexpr int kFirstShortcutTouch = 1 << 20;

}  // namespace

void Director::dispatchScroll(const InputEvent& e) {
  // A finger goes down where the pointer is: if a table takes it, the table scrolls; whatever took
  // it gets a cancel, so no button is pressed.
  constexpr int kScrollTouch = kFirstShortcutTouch - 1;
  TouchDispatcher& d = TouchDispatcher::shared();
  d.touchBegan(kScrollTouch, e.world);
  TableView* table = nullptr;
  // Only a table that claimed this touch may scroll. When something else took it, table stays null
  // and the wheel has no effect beyond the touch and its cancel.
  for (TouchHandler* h : d.claimersOf(kScrollTouch)) {
    if (auto* t = dynamic_cast<TableView*>(h)) {
      table = t;
      break;
    }
  }
  // Holds the table across the cancel, whose handlers may release it before scrollBy runs.
  RefPtr<TableView> keep(table);
  d.touchCancelled(kScrollTouch);
  if (table != nullptr) table->scrollBy(e.scroll);
}

void Director::dispatchShortcut(const InputEvent& e) {
  TouchDispatcher& d = TouchDispatcher::shared();
  if (e.phase == TouchPhase::Cancelled) {
    for (const HeldShortcut& h : heldShortcuts_) d.touchCancelled(h.touchId);
    heldShortcuts_.clear();
    return;
  }
  auto held = std::find_if(heldShortcuts_.begin(), heldShortcuts_.end(),
                           [&](const HeldShortcut& h) { return h.name == e.shortcut; });
  if (e.phase == TouchPhase::Ended) {
    if (held == heldShortcuts_.end()) return;
    // Copied and erased before the touch ends, so the button's callback finds the key already up
    // and the data stays valid even if the callback empties the list.
    const HeldShortcut h = *held;
    heldShortcuts_.erase(held);
    d.touchEnded(h.touchId, h.world);
    return;
  }
  // Key repeat sends further downs while the key is held; they must not start a second touch.
  if (held != heldShortcuts_.end() || e.shortcut.empty()) return;  // already down
  // The search starts at the running scene, so buttons in the notification node are not found by
  // their shortcut.
  MenuItem* item = findShortcut(running_, e.shortcut);
  if (item == nullptr) return;
  const Size size = item->getContentSize();
  const Vec2 centre = item->convertToWorldSpace({size.width / 2, size.height / 2});
  // Takes the lowest id not in use. With two keys held on 1048576 and 1048577, releasing the first
  // lets the next key reuse 1048576.
  int id = kFirstShortcutTouch;
  while (std::any_of(heldShortcuts_.begin(), heldShortcuts_.end(), [&](const HeldShortcut& h) { return h.touchId == id; })) ++id;
  heldShortcuts_.push_back({e.shortcut, id, centre});
  d.touchBegan(id, centre);
}

void Director::dispatchInput() {
  std::vector<InputEvent> events;
  // Swapping empties the queue first, so events that handlers queue while this loop runs wait for
  // the next step and cannot invalidate the iteration.
  events.swap(input_);
  TouchDispatcher& d = TouchDispatcher::shared();
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::BackKey) {
      d.backKey();
      continue;
    }
    if (e.kind == InputEvent::Kind::Shortcut) {
      dispatchShortcut(e);
      continue;
    }
    if (e.kind == InputEvent::Kind::Scroll) {
      dispatchScroll(e);
      continue;
    }
    switch (e.phase) {
      case TouchPhase::Began: d.touchBegan(e.id, e.world); break;
      case TouchPhase::Moved: d.touchMoved(e.id, e.world); break;
      case TouchPhase::Ended: d.touchEnded(e.id, e.world); break;
      case TouchPhase::Cancelled: d.touchCancelled(e.id); break;
    }
  }
}

// ---- Time ----

void Director::step(float dt) {
  // Input queued while the loop is stopped is not lost; it is dispatched in the first step after
  // startAnimation().
  if (ended_ || !animating_) return;
  Clock::time_point t0 = Clock::now();
  deltaTime_ = dt;
  dispatchInput();
  // Pausing skips only these two; the frame count and total time still advance.
  if (!paused_) {
    Scheduler::shared().update(dt);
    ActionManager::shared().update(dt);
  }
  // Tasks run before the pool is drained, so what they autorelease is freed in the same frame.
  // Objects autoreleased by the scene change below live until the next step's drain.
  MainQueue::shared().drain();
  ReleasePool::shared().drain();
  // Must come before applyNextScene: after the last pop, next_ may point at a scene that is
  // already released. This final step is neither counted nor drawn.
  if (purgePending_) {
    purge();
    ReleasePool::shared().drain();
    lastUpdateSeconds_ = secondsSince(t0);
    return;
  }
  applyNextScene();
  ++frames_;
  totalTime_ += dt;
  lastUpdateSeconds_ = secondsSince(t0);
  Clock::time_point t1 = Clock::now();
  drawScene();
  lastDrawSeconds_ = secondsSince(t1);
}

// ---- Drawing ----

void Director::setBackend(RenderBackend* backend) {
  backend_ = backend;
  renderer_ = backend ? std::make_unique<Renderer>(*backend) : nullptr;
}

void Director::setNotificationNode(Node* node) {
  // Retaining the new node first keeps it alive when the same node is set again; it then exits and
  // enters once more.
  if (node) node->retain();
  if (notification_) {
    notification_->exitTree();
    notification_->cleanup();
    notification_->release();
  }
  notification_ = node;
  if (notification_) {
    notification_->enterTree();
    notification_->enterTransitionDidFinishTree();
  }
}

void Director::drawScene() {
  if (!renderer_) return;
  renderer_->beginFrame(frameSize_, clearColor_);
  RenderContext root;
  root.renderer = renderer_.get();
  root.transform = getDesignToFrameTransform();
  root.worldToFrame = root.transform;
  Rect viewport = getViewport();
  // Clipping is needed only when bars exist; it keeps scene content off them. The notification
  // node is drawn inside the same clip.
  bool letterbox = viewport != Rect({}, frameSize_);
  if (letterbox) renderer_->pushScissor(viewport);
  if (running_) running_->visit(root);
  if (notification_) notification_->visit(root);
  if (letterbox) renderer_->popScissor();
  renderer_->endFrame();
  lastDrawCalls_ = renderer_->drawCalls();
  lastTriangles_ = renderer_->triangles();
}

void Director::reset() {
  if (running_) {
    running_->exitTransitionDidStartTree();
    running_->exitTree();
    running_->cleanup();
    releaseScene(running_);
  }
  for (Scene* s : stack_) {
    s->cleanup();
    s->release();
  }
  stack_.clear();
  next_ = nullptr;
  nextPending_ = purgePending_ = ended_ = paused_ = false;
  animating_ = true;
  setNotificationNode(nullptr);
  input_.clear();
  heldShortcuts_.clear();
  MainQueue::shared().clear();
  // Releasing one object can autorelease others, so the pool is drained until a pass reports
  // nothing; the limit of 16 stops objects that keep refilling it from hanging the reset.
  for (int i = 0; i < 16 && ReleasePool::shared().drain() > 0; ++i) {
  }
  ActionManager::shared().removeAllActions();
  Scheduler::shared().unscheduleAll();
  Scheduler::shared().setTimeScale(1);
  TouchDispatcher::shared().reset();
  frames_ = 0;
  totalTime_ = 0;
  deltaTime_ = 0;
}

}  // namespace stage
