#include "game/app/WindowHost.hpp"

#include <SDL.h>

#include <chrono>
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
    platform_.update(dt);
    // Pace by hand without vsync, and also when a display claims vsync but does not wait for it.
    if (!backend->hasVsync() || dt < pacer.interval() * 0.5) {
      const double sleep = pacer.sleepFor(nowSeconds());
      if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
    }
  }
  stage::log("window: closing after %llu frames", static_cast<unsigned long long>(director.getTotalFrames()));
  stage::MessageBox::setPresenter(nullptr);
  platform_.setShowNotice(nullptr);
  director.setNotificationNode(nullptr);
  director.setBackend(nullptr);
  return 0;
}

}  // namespace velmora::app
