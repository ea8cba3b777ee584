/*
 * Links the demo scene and the native bridge in both directions: buttons send requests out, and
 * onMessage turns a purchase message into a status line. The frame size must be set before
 * launch(), which derives the design size from it.
 */
#include "game/app/DemoApp.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "game/app/DemoScene.hpp"
#include "game/app/DesignArea.hpp"

namespace velmora::app {

DemoApp::~DemoApp() {
  // The listener captures this, so it must be gone before the object is. An id of 0 means launch()
  // never registered one.
  if (listener_ != 0) stage::NativeBridge::shared().removeListener(listener_);
}

bool DemoApp::launch() {
  listener_ = stage::NativeBridge::shared().addListener([this](const stage::BridgeMessage& m) { onMessage(m); });
  stage::Director& director = stage::Director::shared();
  const stage::Size frame = director.getFrameSize();
  const DesignArea area(static_cast<int>(frame.width), static_cast<int>(frame.height));
  director.setDesignResolutionSize({area.designWidth(), area.designHeight()}, stage::ResolutionPolicy::ShowAll);
  director.setAnimationInterval(1.0 / 60);
  auto* scene = DemoScene::create(this);
  if (scene == nullptr) return false;
  director.runWithScene(scene);
  stage::log("demo: running at design size %.0fx%.0f", area.designWidth(), area.designHeight());
  return true;
}

void DemoApp::enterBackground() {
  stage::Director::shared().stopAnimation();
  stage::Audio::shared().pauseBackgroundMusic();
}

void DemoApp::enterForeground() {
  stage::Director::shared().startAnimation();
  stage::Audio::shared().resumeBackgroundMusic();
  stage::NativeBridge::shared().send("showCBADs", {{"cb", "pause"}});
}

void DemoApp::onMessage(const stage::BridgeMessage& message) {
  const std::string& name = message.name;
  const auto& params = message.params;
  if (name == "purchase") {
    auto it = params.find("sku");
    // Counted even with no scene attached, so the number in a later status line includes purchases
    // that were not displayed.
    ++purchases_;
    if (scene_ != nullptr) {
      scene_->setStatus("purchase " + std::to_string(purchases_) + ": " + (it != params.end() ? it->second : "?"));
    }
  } else if (name == "recvUUID") {
    auto it = params.find("uuid");
    stage::log("demo: device id %s", it != params.end() ? it->second.c_str() : "(none)");
  }
}

void DemoApp::buyChips() {
  // The status is set before sending, so an answer arriving during send() replaces "buying..." and
  // is not overwritten by it.
  if (scene_ != nullptr) scene_->setStatus("buying...");
  stage::NativeBridge::shared().send("buy", {{"sku", kDemoSku}});
}

void DemoApp::showAdvert() { stage::NativeBridge::shared().send("showCBADs", {{"cb", "lobby"}}); }

}  // namespace velmora::app
