#include "SceneTestSupport.hpp"

#include <cstdio>
#include <cstdlib>

#include "engine/audio/Audio.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Texture.hpp"
#include "engine/render/Sprite.hpp"
#include "game/lobby/LobbyDeath.hpp"
#include "game/lobby/LobbyTitan.hpp"
#include "game/scenes/LobbyNavigation.hpp"

namespace velmora::scenestest {

using namespace stage;

void SceneTest::SetUp() {
  Director& director = Director::shared();
  director.reset();
  director.setFrameSize({960, 640});
  director.setDesignResolutionSize({960, 640});
  director.setBackend(&backend_);
  FileUtils::shared().setResourceRoot(VELMORA_BINARY_DIR "/assets");
  auto recording = std::make_unique<RecordingSoundBackend>();
  sound_ = recording.get();
  Audio::shared().setBackend(std::move(recording));
  logListener_ = addLogListener([this](std::string_view line) { log_.emplace_back(line); });
  NativeBridge::shared().setHostHandler([this](const BridgeMessage& m) { bridge_.push_back(m); });
  LobbyNavigation::setLobbies(&LobbyTitan::scene, &LobbyDeath::scene);

  store_ = KeyValueStore::inMemory();
  DataCenter::replaceShared(std::make_unique<DataCenter>(*store_));
  center().newInstallerBonusTypes.clear();
  center().newInstallerSymbols.clear();
  center().info.chips = 1000000;
  center().info.boosters = 100;

  GameLinks& links = GameLinks::shared();
  original_ = links;
  links.openStore = [this](Node*, int page) { storePages_.push_back(page); };
  links.openPaytable = [this](Node*, int type) { paytables_.push_back(type); };
  links.openBoosterChooser = [this](Node* host, int multiple, Game* delegate) {
    chooserMultiples_.push_back(multiple);
    original_.boosterChooser(host, multiple, delegate);
  };
  links.showBigWin = [this](Node* scene) {
    ++bigWins_;
    original_.bigWin(scene);
  };
  links.showLevelup = [this](Node* scene) {
    ++levelups_;
    original_.levelup(scene);
  };
  links.expTips = [this](Node* scene, bool increase) {
    tips_.push_back(increase);
    original_.tips(scene, increase);
  };
  ::srand48(5);
}

void SceneTest::TearDown() {
  Director::shared().reset();
  Director::shared().setBackend(nullptr);
  GameLinks::shared() = original_;
  NativeBridge::shared().setHostHandler({});
  LobbyNavigation::setLobbies({}, {});
  DataCenter::replaceShared(nullptr);
  removeLogListener(logListener_);
  store_.reset();
}

Game* SceneTest::openScene(Scene* scene) {
  if (scene == nullptr) fatal("no scene");
  Director::shared().runWithScene(scene);
  frame();
  Node* frameLayer = scene->getChildren().empty() ? nullptr : scene->getChildren().front();
  if (frameLayer == nullptr || frameLayer->getChildren().empty()) fatal("the scene has no frame layer");
  auto* game = dynamic_cast<Game*>(frameLayer->getChildren().front());
  if (game == nullptr) fatal("the frame layer holds no game layer");
  return game;
}

void SceneTest::fatal(const char* what) {
  ADD_FAILURE() << what;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void SceneTest::advance(double seconds) {
  const int frames = static_cast<int>(seconds * 60 + 0.5);
  for (int i = 0; i < frames; ++i) Director::shared().step(1.0f / 60.0f);
}

void SceneTest::tap(float x, float y) {
  Director::shared().queueTouch(TouchPhase::Began, 1, {x, y});
  Director::shared().queueTouch(TouchPhase::Ended, 1, {x, y});
  frame();
}

void SceneTest::tap(Node* node) {
  ASSERT_NE(node, nullptr);
  const Vec2 at = node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
  tap(at.x, at.y);
}

Scene* SceneTest::running() const { return Director::shared().getRunningScene(); }

int SceneTest::played(const std::string& name) const {
  int n = 0;
  for (const std::string& s : sound_->played()) n += s == name ? 1 : 0;
  return n;
}

void SceneTest::clearSounds() { sound_->clear(); }

int SceneTest::logged(const std::string& text) const {
  int n = 0;
  for (const std::string& line : log_) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}

std::vector<BridgeMessage> SceneTest::sent(const std::string& name) const {
  std::vector<BridgeMessage> out;
  for (const BridgeMessage& m : bridge_) {
    if (m.name == name) out.push_back(m);
  }
  return out;
}

void SceneTest::setLevel(int level) { center().info.xp = level <= 1 ? 0 : center().levelThreshold(level - 1); }

bool shown(const Node* node) { return node != nullptr && node->isRunning() && node->isVisibleInTree(); }

std::string pictureOf(const Node* node) {
  if (node == nullptr) return "";
  if (auto* sprite = dynamic_cast<const Sprite*>(node)) {
    if (sprite->getTexture() != nullptr) return sprite->getTexture()->name();
  }
  for (const Node* child : node->getChildren()) {
    std::string name = pictureOf(child);
    if (!name.empty()) return name;
  }
  return "";
}

std::vector<Node*> spritesOf(Node* root, const std::string& picture) {
  std::vector<Node*> out;
  for (Sprite* s : findAll<Sprite>(root)) {
    if (s->getTexture() != nullptr && s->getTexture()->name().find(picture) != std::string::npos) out.push_back(s);
  }
  return out;
}

}  // namespace velmora::scenestest
