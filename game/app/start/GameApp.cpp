/*
 * Starts the game for its host and reacts to pause, resume and platform messages. launch() first
 * wires up the listeners, the download counter and the scene openers, then installs the key-value
 * store, and only after that reads settings from it. The first scene is built last, because
 * building it already reads the store and starts a query. Later calls share state through the
 * key-value store and the shared singletons rather than through fields of this class.
 */
#include "game/app/start/GameApp.hpp"

#include <cstdlib>
#include <ctime>
#include <sstream>

#include "engine/audio/Audio.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/SafeFile.hpp"
#include "engine/base/TextureArchiveKey.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/app/BackgroundWork.hpp"
#include "game/dialogs/DialogOpeners.hpp"
#include "game/lobby/AssetsManager.hpp"
#include "game/lobby/LoadingFactory.hpp"
#include "game/lobby/LobbyDeath.hpp"
#include "game/lobby/LobbyTitan.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/LobbyNavigation.hpp"
#include "game/scenes/ex/ExtendedGames.hpp"
#include "game/app/start/LoadingCFG.hpp"
#include "game/util/Random.hpp"
#include "game/util/Util.hpp"

namespace velmora {

GameApp::GameApp() = default;

// The bridge listener captures this object, so it has to be gone before the object is. A zero id
// means that launch() never registered.
GameApp::~GameApp() {
  if (bridgeListener_ != 0) stage::NativeBridge::shared().removeListener(bridgeListener_);
  if (packWorkCounter_ != 0) app::BackgroundWork::remove(packWorkCounter_);
}

// Compares how often the layout area fits into the frame in each direction and lets the longer
// direction grow. A 1920 x 1080 frame gives 2 against 1.69, so the height stays 640 and the width
// becomes 1137.8. A 1024 x 768 frame gives 1.07 against 1.2, so the width stays 960 and the height
// becomes 720.
stage::Size GameApp::designSizeFor(stage::Size frame) {
  // An empty frame would lead to a division by zero below, so it gets the plain layout area.
  if (frame.width <= 0 || frame.height <= 0) return {kAreaWidth, kAreaHeight};
  if (frame.width / kAreaWidth >= frame.height / kAreaHeight) {
    return {frame.width * kAreaHeight / frame.height, kAreaHeight};
  }
  return {kAreaWidth, frame.height * kAreaWidth / frame.width};
}

void GameApp::countStartForRating() {
  stage::KeyValueStore& store = stage::KeyValueStore::shared();
  const int64_t counter = store.getInt("rate_counter", 0);
  const bool rated = store.getBool("rate_bool", false);
  // Counts from 0 up to 7 and then stays there; once "rate_bool" is set the counter is left as it
  // is.
  if (counter <= kRateCounterLimit - 1 && !rated) {
    store.setInt("rate_counter", counter + 1);
    store.flush();
  }
}

void GameApp::applyTextureArchiveKey() {
  std::uint32_t words[4] = {0, 0, 0, 0};
  if (const char* env = std::getenv("VELMORA_TEXTURE_KEY"); env != nullptr && *env != '\0') {
    // The numbers go into a separate array first, so a list that fails halfway leaves the key at
    // zero instead of partly set.
    std::stringstream in(env);
    std::string part;
    int i = 0;
    bool ok = true;
    std::uint32_t read[4] = {0, 0, 0, 0};
    while (std::getline(in, part, ',') && ok) {
      char* end = nullptr;
      // Base 0 takes the radix from the prefix: "0x10" is 16, "16" is 16, and a leading zero means
      // octal.
      unsigned long long v = std::strtoull(part.c_str(), &end, 0);
      // Refuses a fifth number, an empty part, trailing characters and values over 32 bits. Since
      // i grows only on success, it cannot pass 4.
      ok = i < 4 && end != part.c_str() && *end == '\0' && v <= 0xFFFFFFFFull;
      if (ok) read[i++] = static_cast<std::uint32_t>(v);
    }
    if (ok && i == 4) {
      for (int k = 0; k < 4; ++k) words[k] = read[k];
    } else {
      stage::log("VELMORA_TEXTURE_KEY needs four 32-bit numbers separated by commas; the key stays zero");
    }
  }
  stage::TextureArchiveKey::set(words[0], words[1], words[2], words[3]);
}

bool GameApp::launch() {
  stage::Director& director = stage::Director::shared();

  // The id doubles as a flag, so a second launch() does not register the listener again.
  if (bridgeListener_ == 0) {
    bridgeListener_ = stage::NativeBridge::shared().addListener([this](const stage::BridgeMessage& m) { handle(m); });
  }
  if (packWorkCounter_ == 0) {
    packWorkCounter_ = app::BackgroundWork::add("pack downloads", &AssetsManager::runningWorkers);
  }
  // A pack download that a stopped process left unfinished starts again from the beginning.
  AssetsManager::removeIncompleteDownloads(stage::FileUtils::shared().writablePath());

  // The title bar's buy and settings buttons open the store and the options.
  installDialogOpeners();
  // The lobbies open the machines' own game scenes.
  LoadingFactory::setClassicGames(&scenes::classicGameScene);
  LoadingFactory::setExtendedGames(&scenesex::extendedGameScene);
  // The machines' home buttons open the lobbies.
  LobbyNavigation::setLobbies(&LobbyTitan::scene, &LobbyDeath::scene);

  // A store that already has a path is kept. This has to come before the volumes, the rating
  // counter and the first scene, which read the shared store.
  if (openStoreFile_ && stage::KeyValueStore::shared().path().empty()) {
    const std::string path = stage::FileUtils::shared().writablePath() + stage::KeyValueStore::kFileName;
    // Should the file be damaged, the account record is the first thing read back from it.
    stage::KeyValueStore::setShared(stage::KeyValueStore::openFile(path, {DataCenter::kRecordKey}));
  }

  const stage::Size design = designSizeFor(director.getFrameSize());
  director.setDesignResolutionSize(design, stage::ResolutionPolicy::ShowAll);
  director.setAnimationInterval(1.0 / 60.0);
  applyTextureArchiveKey();

  const long seed = seed_ ? *seed_ : static_cast<long>(std::time(nullptr));
  Random::seedProcess(seed);
  if (virtualClock_) Util::useDirectorClock();

  stage::KeyValueStore& store = stage::KeyValueStore::shared();
  stage::Audio& audio = stage::Audio::shared();
  // A missing setting counts as on, so a first start has sound and music.
  audio.setEffectsVolume(store.getBool("sound_on", true) ? 1.0f : 0.0f);
  audio.setBackgroundMusicVolume(store.getBool("music_on", true) ? 1.0f : 0.0f);
  countStartForRating();

  stage::log("design resolution %.2f x %.2f for a frame of %.0f x %.0f", static_cast<double>(design.width),
             static_cast<double>(design.height), static_cast<double>(director.getFrameSize().width),
             static_cast<double>(director.getFrameSize().height));
  // Creating this scene runs LoadingCFG::init(), which reads the stored uuid, so the store must be
  // in place by now.
  director.runWithScene(LoadingCFG::scene());
  return true;
}

void GameApp::enterBackground() {
  stage::Director::shared().pause();
  Util::pauseBackMusic();
}

void GameApp::enterForeground() {
  stage::Director::shared().resume();
  Util::resumeBackMusic();
  stage::NativeBridge::shared().send("showCBADs", {{"cb", "pause"}});
}

void GameApp::handle(const stage::BridgeMessage& message) {
  const std::string& name = message.name;
  const stage::BridgeParams& params = message.params;
  stage::log(">> HandleMessage:%s", stage::quotedForLog(name).c_str());
  if (name == "purchase") {
    auto sku = params.find("sku");
    // A message without "sku" still reports the purchase, with an empty string.
    DataCenter::sharedCenter()->purchaseSuccess(sku != params.end() ? sku->second : std::string());
  } else if (name == "recvUUID") {
    auto uuid = params.find("uuid");
    const std::string value = uuid != params.end() ? uuid->second : std::string();
    stage::log("recv uuid:%s", stage::quotedForLog(value).c_str());
    stage::KeyValueStore& store = stage::KeyValueStore::shared();
    // A message without "uuid" overwrites the stored one with an empty string. The loading scene's
    // query takes the value once, when it is created, so a later uuid does not reach that query.
    store.setString("uuid", value);
    store.flush();
  }
}

}  // namespace velmora
