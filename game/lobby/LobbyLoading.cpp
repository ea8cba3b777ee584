/*
 * Preloads the sounds and pictures of the next screen, then fades into it. Building a layer
 * schedules async after a short delay; async preloads the sounds, requests the pictures and has
 * their reports counted, and the last report schedules onComplete, which the subclasses override
 * to replace the scene. The pack variants override async to run a pack check instead, and their
 * startPreload leads back to the plain preload.
 */
#include "game/lobby/LobbyLoading.hpp"

#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transition.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/dialogs/ConnErrorDialog.hpp"
#include "game/lobby/LobbyDeath.hpp"
#include "game/lobby/LobbyTitan.hpp"
#include "game/lobby/LoadingFactory.hpp"
#include "game/lobby/SceneFrame.hpp"
#include "game/slots/registry/MachineRegistry.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

// Where the loading picture sits (960 x 640 coordinates), when the loading starts and how long the
// fade into the next scene takes (seconds).
struct LoadingLayout {
  stage::Vec2 background;
  float startDelay;
  float completeDelay;  // from the last loaded picture to the next scene
  float fadeSeconds;
};
constexpr LoadingLayout kLayout{
    .background = {474.5f, 380.5f},
    .startDelay = 0.3f,
    .completeDelay = 0.3f,
    .fadeSeconds = 0.5f,
};

}  // namespace

// ---- LobbyLoading ----

bool LobbyLoading::init() {
  if (!Layer::init()) return false;
  setKeypadEnabled(true);
  stage::Sprite* bg = stage::Sprite::create("gfx/img_loading_bg.png");
  bg->setPosition(kLayout.background);
  addChild(bg);
  // async is virtual, so this one schedule starts the plain preload or, in the pack variants, the
  // pack check.
  scheduleOnce(&LobbyLoading::async, kLayout.startDelay);
  return true;
}

// Callbacks still held by the texture cache share ownership of the flag, so it outlives the layer
// and can still be read by them.
LobbyLoading::~LobbyLoading() { *alive_ = false; }

void LobbyLoading::async(float) {
  for (const std::string& name : sfx()) Util::preloadEffect(name);
  // The list is stored and the counter reset before the first request, because each report
  // compares the count with the size of the whole list.
  pictures_ = gfx();
  count_ = 0;
  // Without pictures no report would ever arrive, so completion has to be scheduled here or the
  // loading picture would stay.
  if (pictures_.empty()) {
    scheduleOnce(&LobbyLoading::onComplete, kLayout.completeDelay);
    return;
  }
  stage::TextureCache& cache = stage::TextureCache::shared();
  for (const std::string& name : pictures_) {
    // The flag is captured by value as a second shared pointer and tested before the layer is
    // touched; reading it through this would fail once the layer is gone.
    cache.addImageAsync(name, [this, alive = alive_](stage::Texture* texture) {
      if (*alive) onAsyncImg(texture);
    });
  }
}

void LobbyLoading::onAsyncImg(stage::Texture*) {
  ++count_;
  // Equality holds only for the last report, so onComplete is scheduled once. LoadingTitan lists 2
  // + 7 * 2 = 16 pictures, so its sixteenth report triggers it.
  if (count_ == pictures_.size()) scheduleOnce(&LobbyLoading::onComplete, kLayout.completeDelay);
}

// Does nothing in the base: a layer that does not override it stays on its loading picture.
void LobbyLoading::onComplete(float) {}

void LobbyLoading::keyBackClicked() { stage::Director::shared().end(); }

// ---- LoadingTitan ----

stage::Scene* LoadingTitan::scene() { return sceneInArea(LoadingTitan::create()); }

std::vector<std::string> LoadingTitan::sfx() const { return {"sfx/bg1"}; }

std::vector<std::string> LoadingTitan::gfx() const {
  std::vector<std::string> list{"gfx/img_lobby1_1.png", "gfx/img_lobby1_2.png"};
  for (int n = 1; n <= 7; ++n) {
    list.push_back("gfx/btn_card" + std::to_string(n) + ".png");
    list.push_back("gfx/img_card" + std::to_string(n) + ".png");
  }
  return list;
}

// The lobby is built only now, after the last picture has reported, so that it can take its
// textures from the cache.
void LoadingTitan::onComplete(float) {
  stage::Director::shared().replaceScene(
      stage::TransitionFade::create(kLayout.fadeSeconds, LobbyTitan::scene(), stage::Color3B{255, 255, 255}));
}

// ---- LoadingDeath ----

std::vector<std::string> LoadingDeath::sfx() const { return {"wm/sfx/bg2"}; }

std::vector<std::string> LoadingDeath::gfx() const {
  std::vector<std::string> list{"wm/gfx/img_lobby2.png"};
  for (int n = 1; n <= 7; ++n) list.push_back("wm/gfx/img_card2_" + std::to_string(n) + ".png");
  return list;
}

void LoadingDeath::onComplete(float) {
  stage::Director::shared().replaceScene(
      stage::TransitionFade::create(kLayout.fadeSeconds, LobbyDeath::scene(), stage::Color3B{0, 0, 0}));
}

// ---- LoadingDeathEx ----

stage::Scene* LoadingDeathEx::scene() { return sceneInArea(LoadingDeathEx::create()); }

bool LoadingDeathEx::init() {
  if (!LoadingDeath::init()) return false;
  addProgressLabel(this);
  return true;
}

void LoadingDeathEx::async(float) { startPackCheck(PackNames::lobby(kPack, packServerBase())); }

// The qualified call matters: a plain async(0) would dispatch to the override above and start the
// pack check again.
void LoadingDeathEx::startPreload() { LoadingDeath::async(0); }

void LoadingDeathEx::showConnError() {
  // The scene is passed as a function, so no lobby is built unless the function is called.
  ConnErrorDialog::setLobbyScene([] { return LobbyTitan::scene(); });
  addChild(ConnErrorDialog::create(0));
}

// ---- LoadingGame ----

LoadingGame* LoadingGame::create(int n) {
  // Machines 1 and 2 preload directly, and from 3 on the pack variant is built. The cast gives
  // both returns the same type; init(int) is virtual, so the variant's own version still runs.
  if (n > 2) return stage::initAndAutorelease(static_cast<LoadingGame*>(new LoadingGameEx), n);
  return stage::initAndAutorelease(new LoadingGame, n);
}

stage::Scene* LoadingGame::scene(int n) { return sceneInArea(LoadingGame::create(n)); }

bool LoadingGame::init(int n) {
  // Set before the base init, which schedules the work whose picture list and completion read the
  // number.
  machine = n;
  return LobbyLoading::init();
}

std::vector<std::string> LoadingGame::gfx() const {
  std::vector<std::string> list{
      "wm/gfx/img_game_panel.png",   "wm/gfx/btn_addbet.png",       "wm/gfx/btn_subbet.png",
      "wm/gfx/btn_boost.png",        "wm/gfx/btn_paytable.png",     "wm/gfx/btn_spin_nor.png",
      "wm/gfx/btn_spin_auto.png",    "wm/gfx/btn_spin_free.png",    "wm/gfx/btn_double.png",
      "wm/gfx/img_megawin.png",      "wm/gfx/img_levelup.png",      "wm/gfx/img_doublegame_bg.png",
      "wm/gfx/img_doubletimes.png",  "wm/gfx/img_doubletips.png",   "wm/gfx/img_doublewin_bg.png",
      "wm/gfx/img_doubletitle.png",  "wm/gfx/btn_takewin.png",      "wm/gfx/btn_tapblack.png",
      "wm/gfx/btn_tapred.png",       "wm/gfx/img_congrat_bg.png"};
  const std::string n = std::to_string(machine);
  list.push_back("wm/gfx/img_wm" + n + "_slots_bg.png");
  list.push_back("wm/gfx/img_wm" + n + "_game_bg.png");
  // Machine 3 alone has two more pictures, 24 instead of 22.
  if (machine == 3) {
    list.push_back("wm/gfx/wm3_migame_bg.png");
    list.push_back("wm/gfx/wm3-migame_blade.png");
  }
  return list;
}

void LoadingGame::onComplete(float) {
  // A number unknown to the registry never reaches the factory. Without a scene the method only
  // logs, and the loading picture stays on screen.
  const bool known = slotmath::machineByNumber(slotmath::Generation::Extended, machine) != nullptr;
  stage::Scene* next = known ? LoadingFactory::extendedGame(machine) : nullptr;
  if (next == nullptr) {
    stage::log("no avaliable game");
    return;
  }
  stage::Director::shared().replaceScene(stage::TransitionFade::create(kLayout.fadeSeconds, next, stage::Color3B{0, 0, 0}));
}

// ---- LoadingGameEx ----

bool LoadingGameEx::init(int n) {
  if (!LoadingGame::init(n)) return false;
  addProgressLabel(this);
  return true;
}

void LoadingGameEx::async(float) { startPackCheck(PackNames::machine(machine, packServerBase())); }

void LoadingGameEx::startPreload() { LoadingGame::async(0); }

void LoadingGameEx::showConnError() {
  ConnErrorDialogEx::setLobbyScene([] { return LobbyDeath::scene(); });
  addChild(ConnErrorDialogEx::create(0));
}

}  // namespace velmora
