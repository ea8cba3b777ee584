// The Director runs the game: it keeps the stack of scenes, maps the design resolution onto the
// frame (show-all letterbox), turns host input into touches, and advances time one frame per
// step(dt) in this fixed order:
//
//   1. input      queued touches and back-key presses are dispatched
//   2. scheduler  per-frame updates, then interval and one-shot timers
//   3. actions    every running action
//   4. main queue tasks posted from other threads (MainQueue::shared())
//   5. release    the release pool is drained
//   6. scenes     a scene change asked for during the frame takes effect (exit, enter)
//   7. draw       the running scene is drawn through the backend, if one is set
//
// The host drives it: a window calls step() with the real frame time, a headless run with exactly
// 1/60 s. Scene changes (run, replace, push, pop) take effect at step 6 of the current or next
// frame; the outgoing scene exits (children first) before the incoming one enters (parent first).
// A transition scene (TransitionFade) keeps the outgoing scene alive until it has finished.
//
// One process-wide instance (shared()); reset() returns it, and the scheduler, action manager,
// touch dispatcher, main queue and release pool, to their initial state (for tests). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/Geometry.hpp"

namespace stage {

class Node;
class RenderBackend;
class Renderer;
class Scene;
class TransitionScene;

// How the design area is fitted into the frame.
enum class ResolutionPolicy {
  ShowAll,   // uniform scale, the whole design area visible, bars where the aspect differs
  ExactFit,  // stretched to the frame on each axis
};

// A touch phase of host input.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Director {
 public:
  Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;
  ~Director();

  // The process-wide director.
  static Director& shared();

  // ---- Scenes ----

  // Runs the first scene.
  void runWithScene(Scene* scene);
  // Replaces the running scene (which is cleaned up); a TransitionFade may wrap the new one.
  void replaceScene(Scene* scene);
  // Puts a scene over the running one, which stays on the stack, paused.
  void pushScene(Scene* scene);
  // Removes the top scene (cleaned up) and resumes the one below; with none left, ends.
  void popScene();
  // Ends the game: the running scene exits and every scene is released at the next step.
  void end();
  // True once end() has taken effect.
  [[nodiscard]] bool isEnded() const { return ended_; }
  // The scene on screen (a transition while one runs), or null.
  [[nodiscard]] Scene* getRunningScene() const { return running_; }
  // The number of scenes on the stack.
  [[nodiscard]] std::size_t getSceneCount() const { return stack_.size(); }
  // Called by a transition when it has finished: its incoming scene takes its place.
  void finishTransition(TransitionScene* transition);

  // ---- Geometry ----

  // The size of the frame (window or off-screen picture) in pixels.
  void setFrameSize(Size pixels);
  [[nodiscard]] Size getFrameSize() const { return frameSize_; }
  // The design resolution: the size of the world the scenes lay out in.
  void setDesignResolutionSize(Size design, ResolutionPolicy policy = ResolutionPolicy::ShowAll);
  // The design resolution (the frame size until one is set).
  [[nodiscard]] Size getWinSize() const { return designSize_; }
  // The visible part of the world (all of it under show-all).
  [[nodiscard]] Size getVisibleSize() const { return designSize_; }
  [[nodiscard]] Vec2 getVisibleOrigin() const { return {}; }
  // Where the design area lands in the frame (pixels, origin bottom left).
  [[nodiscard]] Rect getViewport() const;
  // World (design) space -> frame pixels, origin bottom left.
  [[nodiscard]] AffineTransform getDesignToFrameTransform() const;
  // A frame pixel position with the origin at the TOP left (as windows report them) in world space.
  [[nodiscard]] Vec2 convertToGL(Vec2 framePointTopLeft) const;
  // A world point as a frame pixel position with the origin at the top left.
  [[nodiscard]] Vec2 convertToUI(Vec2 worldPoint) const;

  // ---- Input (queued; dispatched at the start of the next step) ----

  // A touch at a frame pixel position (origin top left, as windows report them).
  void queueFrameTouch(TouchPhase phase, int id, Vec2 framePointTopLeft);
  // A touch at a world (design) position.
  void queueTouch(TouchPhase phase, int id, Vec2 worldPoint);
  // The back key.
  void queueBackKey();
  // A keyboard shortcut goes down or up. While it is down, a touch rests on the centre of the
  // visible button with that shortcut (MenuItem::setShortcut) in the running scene, as a finger
  // would: whatever that touch reaches decides, so a dialog, a lock or a bonus round over the
  // button takes the key as it would take a tap, and a key held is a long press. Nothing happens
  // when no such button is on screen. A key going up ends its touch where it began.
  void queueShortcut(const std::string& name, bool down);
  // Every shortcut still down is let go without pressing its button (the touches are cancelled).
  void cancelShortcuts();
  // The mouse wheel at a frame pixel position (origin top left) moves a scrolling table by dx
  // world points, as a drag that starts there would: only when the table is what a finger put down
  // there reaches first (not a button, not a dialog over it).
  void queueScroll(Vec2 framePointTopLeft, float dx);

  // ---- Time ----

  // Advances one frame of dt seconds (see the class comment).
  void step(float dt);
  // The frame time of the last step.
  [[nodiscard]] float getDeltaTime() const { return deltaTime_; }
  // Steps taken and seconds advanced since start (or reset).
  [[nodiscard]] std::uint64_t getTotalFrames() const { return frames_; }
  [[nodiscard]] double getTotalTime() const { return totalTime_; }
  // The frame interval the host should aim for (1/60 s by default).
  void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
  [[nodiscard]] double getAnimationInterval() const { return animationInterval_; }
  // Stops the frame loop: step() does nothing until startAnimation() (the game in the background).
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  [[nodiscard]] bool isAnimating() const { return animating_; }
  // While paused, scheduler and actions stand still; input, queue and drawing go on.
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  [[nodiscard]] bool isPaused() const { return paused_; }
  // Seconds spent in steps 1-6 and in step 7 of the last frame (wall clock).
  [[nodiscard]] double getLastUpdateSeconds() const { return lastUpdateSeconds_; }
  [[nodiscard]] double getLastDrawSeconds() const { return lastDrawSeconds_; }

  // ---- Drawing ----

  // The backend to draw with (borrowed; null: no drawing). The caller keeps it alive.
  void setBackend(RenderBackend* backend);
  [[nodiscard]] RenderBackend* getBackend() const { return backend_; }
  // The colour of the frame outside and under the scene (black by default).
  void setClearColor(Color4B color) { clearColor_ = color; }
  // A node drawn over every scene (message boxes, notices); retained; null removes it.
  void setNotificationNode(Node* node);
  [[nodiscard]] Node* getNotificationNode() const { return notification_; }
  // Draw calls and triangles of the last frame drawn.
  [[nodiscard]] int getLastDrawCalls() const { return lastDrawCalls_; }
  [[nodiscard]] std::size_t getLastTriangles() const { return lastTriangles_; }
  // Draws the running scene now (step 7 on its own).
  void drawScene();

  // Back to the initial state: scenes released, every timer, action, touch handler and queued task
  // dropped, the pool drained, counters zeroed, the frame and design size kept.
  void reset();

 private:
  struct InputEvent {
    enum class Kind { Touch, BackKey, Shortcut, Scroll } kind;
    TouchPhase phase;
    int id;
    Vec2 world;
    std::string shortcut;  // Shortcut: its name; Began for down, Ended for up, Cancelled
    float scroll = 0;      // Scroll: how far
  };
  struct HeldShortcut {
    std::string name;
    int touchId;
    Vec2 world;
  };
  void dispatchShortcut(const InputEvent& e);
  void dispatchScroll(const InputEvent& e);
  void dispatchInput();
  void applyNextScene();
  void purge();
  void releaseScene(Scene*& slot);

  std::vector<Scene*> stack_;  // retained
  Scene* running_ = nullptr;   // retained
  Scene* next_ = nullptr;      // not retained (it is on the stack)
  bool nextPending_ = false;
  bool purgePending_ = false;
  bool ended_ = false;
  bool paused_ = false;
  bool animating_ = true;

  Size frameSize_{960, 640};
  Size designSize_{960, 640};
  bool designSet_ = false;
  ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;

  std::vector<InputEvent> input_;
  std::vector<HeldShortcut> heldShortcuts_;
  float deltaTime_ = 0;
  std::uint64_t frames_ = 0;
  double totalTime_ = 0;
  double animationInterval_ = 1.0 / 60.0;
  double lastUpdateSeconds_ = 0;
  double lastDrawSeconds_ = 0;

  RenderBackend* backend_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  Color4B clearColor_{0, 0, 0, 255};
  Node* notification_ = nullptr;
  int lastDrawCalls_ = 0;
  std::size_t lastTriangles_ = 0;
};

}  // namespace stage
