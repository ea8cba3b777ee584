/*
 * Shows a picture while a query looks for lost coins, then moves on to the lobby's loading scene.
 * init() starts the query with this layer as its observer, and both answers end in _go(), which
 * leaves at most once. The observer link is cut on leaving and on destruction, so a late answer
 * cannot reach a dead layer.
 */
#include "game/app/start/LoadingCFG.hpp"

#include <cstdlib>

#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/MessageBox.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/lobby/LoadingFactory.hpp"
#include "game/util/Util.hpp"

#ifndef VELMORA_CONFIG_DIR
#define VELMORA_CONFIG_DIR "config"
#endif

namespace velmora {
namespace {

// A static inside the function is constructed on first use, so the setting also works when called
// during static initialisation.
std::string& configBaseSetting() {
  static std::string base;
  return base;
}

}  // namespace

stage::Scene* LoadingCFG::scene() {
  stage::Scene* s = stage::Scene::create();
  s->addChild(LoadingCFG::create());
  return s;
}

// An empty setting or an empty environment variable counts as unset. The file name is appended
// directly, so a base address has to bring its own trailing slash.
std::string LoadingCFG::configBase() {
  if (!configBaseSetting().empty()) return configBaseSetting();
  if (const char* env = std::getenv("VELMORA_CONFIG_BASE"); env != nullptr && *env != '\0') return env;
  return std::string("file://") + VELMORA_CONFIG_DIR + "/";
}

void LoadingCFG::setConfigBase(std::string base) { configBaseSetting() = std::move(base); }

std::string LoadingCFG::configAddress() { return configBase() + LostQuery::kFileName; }

// For 500 chips, 2 boosters and 30 experience the lines read "Coins:500", "Boosters:2" and
// "Exp:30", each ended by a line break.
std::string LoadingCFG::restoredText(const UserInfo& info) {
  return "Coins:" + Util::int2Str(info.chips) + "\n" + "Boosters:" + Util::int2Str(info.boosters) + "\n" +
         "Exp:" + Util::int2Str(info.xp) + "\n";
}

bool LoadingCFG::init() {
  if (!Layer::init()) return false;
  setKeypadEnabled(true);
  stage::Sprite* bg = stage::Sprite::create("gfx/img_loading_bg.png");
  bg->setPosition(474.5f + Util::offsetX(), 380.5f + Util::offsetY());
  addChild(bg);
  const std::string uuid = stage::KeyValueStore::shared().getString("uuid", "");
  query_ = LostQuery::create(configAddress(), uuid);
  // Set before query() so that the observer is in place whenever the answer comes.
  query_->observer = this;
  query_->query();
  return true;
}

LoadingCFG::~LoadingCFG() {
  // The query may still be waiting for its answer: it must not report to a scene that is gone.
  if (query_) query_->observer = nullptr;
}

void LoadingCFG::onLostSuccess(UserInfo info) {
  const std::string text = restoredText(info);
  // Boosters, chips and experience are saved together (with the configuration version that brought
  // them, whose save the query holds back until this returns).
  DataCenter::sharedCenter()->creditRestore(info);
  stage::MessageBox::show(kRestoredTitle, text);
  _go();
}

// The reason is dropped: a failed query must not keep the player from the lobby.
void LoadingCFG::onLostFail(std::string) { _go(); }

void LoadingCFG::_go() {
  if (gone_) return;
  // Set before anything else, so a repeated call does nothing. If no next scene could be created,
  // this one stays and is not retried.
  gone_ = true;
  if (query_) query_->observer = nullptr;
  stage::Scene* next = LoadingFactory::create(1);
  if (next != nullptr) stage::Director::shared().replaceScene(next);
}

void LoadingCFG::keyBackClicked() { stage::Director::shared().end(); }

}  // namespace velmora
