#include "game/app/WindowHost.hpp"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/platform/MessageBox.hpp"
#include "engine/render/WindowBackend.hpp"
#include "game/app/FramePacer.hpp"
#include "game/app/HostOverlay.hpp"
#include "game/app/WindowInput.hpp"

namespace velmora::app {

namespace {

constexpr int kMouseTouchId = 1;

// Set by SIGUSR1: the frame loop logs its counters at the next frame.
std::atomic<bool> statsAsked{false};

extern "C" void askForStats(int) { statsAsked.store(true); }

double nowSeconds() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

}  // namespace

WindowHost::WindowHost(const Options& options, Application& app, PlatformHost& platform)
    : options_(options), app_(app), platform_(platform) {}

int WindowHost::run() {
  auto backend = stage::WindowBackend::create("Velmora Slots", options_.windowWidth, options_.windowHeight);
  if (!backend) {
    stage::log("window: no window could be opened (no display?); try --headless --demo-session");
    return 1;
  }
  stage::Director& director = stage::Director::shared();
  director.setFrameSize(backend->drawableSize());
  director.setBackend(backend.get());
  if (!app_.launch()) {
    stage::log("window: the game did not start");
    director.setBackend(nullptr);
    return 1;
  }

  // Frame zero takes no time: the first scene enters and is drawn before any input arrives.
  director.step(0);

  // The platform layer's notices and message boxes are drawn over every scene.
  HostOverlay* overlay = HostOverlay::create();
  director.setNotificationNode(overlay);
  platform_.setShowNotice([overlay](const std::string& text, double seconds) { overlay->showNotice(text, seconds); });
  stage::MessageBox::setPresenter(
      [overlay](const std::string& title, const std::string& text) { overlay->showMessage(title, text); });

  // Window points may differ from drawable pixels (high-density displays).
  int windowW = 0;
  int windowH = 0;
  SDL_GetWindowSize(backend->window(), &windowW, &windowH);
  const stage::Size drawable = backend->drawableSize();
  const float toPixelX = windowW > 0 ? drawable.width / static_cast<float>(windowW) : 1.0f;
  const float toPixelY = windowH > 0 ? drawable.height / static_cast<float>(windowH) : 1.0f;

  // Frames identical to the one on screen are not drawn again (a still lobby, an open dialog).
  backend->setSkipUnchangedFrames(true);
  statsAsked.store(false);
  auto previousUsr1 = std::signal(SIGUSR1, askForStats);
  std::uint64_t markFrame = director.getTotalFrames();
  std::uint64_t markDrawn = backend->framesDrawn();
  double markUpdate = 0;
  double markDraw = 0;

  const double startedAt = nowSeconds();
  WindowInput input;
  FramePacer pacer(director.getAnimationInterval());
  bool quit = false;
  stage::Vec2 lastTouch;
  while (!quit && !director.isEnded()) {
    SDL_Event event;
    // In the background nothing runs: wait for the window to come back.
    const bool waitForEvent = input.inBackground();
    while (waitForEvent ? SDL_WaitEventTimeout(&event, 250) : SDL_PollEvent(&event)) {
      if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            backend->invalidate();  // what was on screen may be gone: the next frame draws in any case
            break;
          default:
            break;
        }
      }
      auto e = input.translate(event);
      if (!e) {
        if (waitForEvent) break;
        continue;
      }
      const stage::Vec2 at{e->x * toPixelX, e->y * toPixelY};
      switch (e->kind) {
        case InputEvent::Kind::TouchDown:
          director.queueFrameTouch(stage::TouchPhase::Began, kMouseTouchId, at);
          lastTouch = at;
          break;
        case InputEvent::Kind::TouchMove:
          director.queueFrameTouch(stage::TouchPhase::Moved, kMouseTouchId, at);
          lastTouch = at;
          break;
        case InputEvent::Kind::TouchUp:
          director.queueFrameTouch(stage::TouchPhase::Ended, kMouseTouchId, at);
          break;
        case InputEvent::Kind::Back:
          director.queueBackKey();
          break;
        case InputEvent::Kind::Background:
          if (e->cancelsTouch) director.queueFrameTouch(stage::TouchPhase::Cancelled, kMouseTouchId, lastTouch);
          stage::log("window: to the background");
          app_.enterBackground();
          break;
        case InputEvent::Kind::Foreground:
          stage::log("window: back in the foreground");
          pacer.reset();
          app_.enterForeground();
          break;
        case InputEvent::Kind::Quit:
          quit = true;
          break;
      }
      if (waitForEvent) break;
    }
    if (quit) break;
    if (options_.quitAfter > 0 && nowSeconds() - startedAt >= options_.quitAfter) {
      stage::log("window: %.1f s are up", options_.quitAfter);
      break;
    }
    if (input.inBackground()) continue;

    const double dt = pacer.frameStart(nowSeconds());
    director.step(static_cast<float>(dt));
    markUpdate += director.getLastUpdateSeconds();
    markDraw += director.getLastDrawSeconds();
    platform_.update(dt);
    if (statsAsked.exchange(false)) {
      // For benchmarks: what the frames since the last such line cost inside the game.
      const std::uint64_t frames = director.getTotalFrames() - markFrame;
      const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
      stage::log("window: frame %llu, %llu frames since the last count, %llu of them drawn, update %.3f ms, "
                 "draw %.3f ms a frame",
                 static_cast<unsigned long long>(director.getTotalFrames()), static_cast<unsigned long long>(frames),
                 static_cast<unsigned long long>(backend->framesDrawn() - markDrawn), markUpdate * 1000 / n,
                 markDraw * 1000 / n);
      markFrame = director.getTotalFrames();
      markDrawn = backend->framesDrawn();
      markUpdate = markDraw = 0;
    }
    // Pace by hand without vsync, and also when a display claims vsync but does not wait for it.
    if (!backend->hasVsync() || dt < pacer.interval() * 0.5) {
      const double sleep = pacer.sleepFor(nowSeconds());
      if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
    }
  }
  std::signal(SIGUSR1, previousUsr1);
  stage::log("window: closing after %llu frames (%llu drawn)", static_cast<unsigned long long>(director.getTotalFrames()),
             static_cast<unsigned long long>(backend->framesDrawn()));
  stage::MessageBox::setPresenter(nullptr);
  platform_.setShowNotice(nullptr);
  director.setNotificationNode(nullptr);
  director.setBackend(nullptr);
  return 0;
}

}  // namespace velmora::app
