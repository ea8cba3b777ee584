#include "game/app/HeadlessHost.hpp"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/base/Log.hpp"
#include "engine/base/MainQueue.hpp"
#include "engine/core/Director.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/render/OffscreenBackend.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/app/BackgroundWork.hpp"
#include "game/app/DesktopKeys.hpp"

namespace velmora::app {

namespace {

constexpr int kTouchId = 1;

// A termination or interrupt signal ends the session between two frames, so that the game is torn
// down as at "quit": the spin under way is settled and the account saved.
std::atomic<int> stopSignal{0};
extern "C" void askToStop(int sig) { stopSignal.store(sig); }

}  // namespace

HeadlessHost::HeadlessHost(const Options& options, Application& app, PlatformHost& platform)
    : options_(options), app_(app), platform_(platform), area_(options.windowWidth, options.windowHeight) {}

HeadlessHost::~HeadlessHost() {
  // The scenes may hold textures uploaded to the backend: let them go first.
  stage::Director::shared().setBackend(nullptr);
}

std::string HeadlessHost::shotPath(const std::string& shotDir, const std::string& file) {
  std::filesystem::path p(file);
  if (p.is_absolute() || shotDir.empty()) return p.string();
  return (std::filesystem::path(shotDir) / p).string();
}

int HeadlessHost::run(std::vector<ScriptCommand> script) {
  backend_ = stage::OffscreenBackend::create(options_.windowWidth, options_.windowHeight);
  if (!backend_) {
    stage::log("headless: the off-screen renderer could not start");
    return 1;
  }
  stage::Director& director = stage::Director::shared();
  director.setFrameSize({static_cast<float>(options_.windowWidth), static_cast<float>(options_.windowHeight)});
  director.setBackend(backend_.get());
  if (!app_.launch()) {
    stage::log("headless: the game did not start");
    return 1;
  }

  // Frame zero takes no time: the first scene enters and is drawn, so that the script starts on a
  // screen that is there (a first "tap" reaches it, a first "shot" shows it).
  director.step(0);
  settleBackgroundWork();

  const auto started = std::chrono::steady_clock::now();
  ScriptPlayer player(std::move(script), *this);
  double updateSeconds = 0;
  double drawSeconds = 0;
  stopSignal.store(0);
  auto previousTerm = std::signal(SIGTERM, askToStop);
  auto previousInt = std::signal(SIGINT, askToStop);
  int stoppedBy = 0;
  while (player.beginFrame()) {
    if ((stoppedBy = stopSignal.load()) != 0) {
      stage::log("headless: stopped by signal %d after %llu frames", stoppedBy,
                 static_cast<unsigned long long>(director.getTotalFrames()));
      break;
    }
    director.step(kFrameSeconds);
    settleBackgroundWork();
    updateSeconds += director.getLastUpdateSeconds();
    drawSeconds += director.getLastDrawSeconds();
    platform_.update(kFrameSeconds);
    if (director.isEnded()) {
      stage::log("headless: the game ended after %llu frames",
                 static_cast<unsigned long long>(director.getTotalFrames()));
      break;
    }
  }
  std::signal(SIGTERM, previousTerm);
  std::signal(SIGINT, previousInt);
  if (!director.isEnded() && stoppedBy == 0) {
    stage::log("headless: the session %s after %llu frames", player.quitRequested() ? "quit" : "ended",
               static_cast<unsigned long long>(director.getTotalFrames()));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double frames = static_cast<double>(player.frame());
  stage::log("headless: %.0f frames in %.2f s of wall time, %.0f frames a second (update %.2f ms, draw %.2f ms a "
             "frame)",
             frames, seconds, seconds > 0 ? frames / seconds : 0.0, frames > 0 ? updateSeconds * 1000 / frames : 0.0,
             frames > 0 ? drawSeconds * 1000 / frames : 0.0);
  if (stoppedBy != 0) return 128 + stoppedBy;
  return failed_ ? 1 : 0;
}

void HeadlessHost::settleBackgroundWork() {
  // On the virtual clock a frame takes no real time, so work on other threads would finish after a
  // number of frames that depends on the machine. Instead, what was started in a frame is complete
  // before the next frame: an HTTP answer has been handed to the main queue (the client counts the
  // answers not yet handed over), which the next frame drains as usual; picture decodes are
  // reported as they finish, by draining the main queue here, between the frames, until none is
  // waiting (the cache counts pictures not yet reported, but not which of them have finished); the
  // game's own workers (the counters of BackgroundWork, such as the pack downloads) have ended and
  // left their results for the next frame to take up. A piece of work that takes longer than the
  // limit arrives when it does, with a log line.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(settleLimit_);
  stage::HttpClient& http = stage::HttpClient::shared();
  stage::TextureCache& textures = stage::TextureCache::shared();
  stage::MainQueue& queue = stage::MainQueue::shared();
  auto busy = [&] { return http.inFlight() > 0 || textures.pendingAsync() > 0 || BackgroundWork::running() > 0; };
  if (!busy()) settleGivenUp_ = false;
  // Work that outlasted the limit once is not waited for again until it is done.
  if (settleGivenUp_) return;
  while (busy()) {
    if (textures.pendingAsync() > 0 && queue.pending() > 0) {
      queue.drain();
      continue;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      std::string what = http.inFlight() > 0 ? "HTTP requests" : "";
      auto also = [&what](const std::string& more) {
        if (more.empty()) return;
        what += (what.empty() ? "" : ", ") + more;
      };
      also(textures.pendingAsync() > 0 ? "pictures" : "");
      also(BackgroundWork::describeRunning());
      stage::log("headless: background work still running after %g s (%s); the session goes on without it",
                 settleLimit_, what.c_str());
      settleGivenUp_ = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void HeadlessHost::touchDown(AreaPoint p) {
  WindowPixel w = area_.toWindow(p.x, p.y);
  stage::Director::shared().queueFrameTouch(stage::TouchPhase::Began, kTouchId, {w.x, w.y});
}

void HeadlessHost::touchMove(AreaPoint p) {
  WindowPixel w = area_.toWindow(p.x, p.y);
  stage::Director::shared().queueFrameTouch(stage::TouchPhase::Moved, kTouchId, {w.x, w.y});
}

void HeadlessHost::touchUp(AreaPoint p) {
  WindowPixel w = area_.toWindow(p.x, p.y);
  stage::Director::shared().queueFrameTouch(stage::TouchPhase::Ended, kTouchId, {w.x, w.y});
}

void HeadlessHost::backKey() { stage::Director::shared().queueBackKey(); }

void HeadlessHost::key(const std::string& name, bool down) {
  if (auto k = desktopKeyNamed(name)) applyDesktopKey(*k, down, nullptr);
}

void HeadlessHost::incomingMessage(const std::string& name, const MessageParams& params) {
  platform_.sendToGame(name, params);
}

void HeadlessHost::screenshot(const std::string& file) {
  saveShot(shotPath(options_.shotDir, file));
}

void HeadlessHost::saveShot(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (backend_ && backend_->saveScreenshot(path)) {
    stage::log("shot> %s", path.c_str());
    shotsWritten_.push_back(path);
  } else {
    stage::log("shot> FAILED %s", path.c_str());
    failed_ = true;
  }
}

}  // namespace velmora::app
