#include "GameExTestSupport.hpp"

#include <cstdlib>

#include "engine/audio/Audio.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "game/lobby/LobbyDeath.hpp"
#include "game/lobby/LobbyTitan.hpp"
#include "game/scenes/LobbyNavigation.hpp"

namespace velmora::scenesextest {

using namespace stage;

namespace {

void clearResult(slotmath::SpinResult& r) {
  r.outcomes.clear();
  r.totalWin = 0;
  r.bonus = 0;
  r.scatter = 0;
  r.exp = 0;
  r.puzzle = 0;
  r.fst = 0;
}

}  // namespace

Change plain() {
  return [](slotmath::SpinResult&) {};
}
Change win(int64_t amount) {
  return [amount](slotmath::SpinResult& r) { r.totalWin = amount; };
}
Change scatter() {
  return [](slotmath::SpinResult& r) { r.scatter = 3; };
}
Change fire() {
  return [](slotmath::SpinResult& r) { r.fst = 1; };
}
Change bonus() {
  return [](slotmath::SpinResult& r) { r.bonus = 3; };
}

void GameExTest::SetUp() {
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
  KeyValueStore::setShared(KeyValueStore::inMemory());
  DataCenter::replaceShared(std::make_unique<DataCenter>(KeyValueStore::shared()));
  center().newInstallerBonusTypes.clear();
  center().newInstallerSymbols.clear();
  center().info.chips = 1000000;
  center().info.boosters = 100;
  ::srand48(7);
}

void GameExTest::TearDown() {
  Director::shared().reset();
  Director::shared().setBackend(nullptr);
  NativeBridge::shared().setHostHandler({});
  LobbyNavigation::setLobbies({}, {});
  DataCenter::replaceShared(nullptr);
  removeLogListener(logListener_);
}

GameEx* GameExTest::openScene(Scene* scene) {
  if (scene == nullptr) return nullptr;
  Director::shared().runWithScene(scene);
  frame();
  Node* frameLayer = scene->getChildren().empty() ? nullptr : scene->getChildren().front();
  if (frameLayer == nullptr || frameLayer->getChildren().empty()) return nullptr;
  return dynamic_cast<GameEx*>(frameLayer->getChildren().front());
}

void GameExTest::script(present::SlotMachineBase* machine, std::vector<Change> changes) {
  changes_.assign(changes.begin(), changes.end());
  machine->setEvaluationHook([this](slotmath::SpinResult& r) {
    ++evaluations_;
    clearResult(r);
    if (changes_.empty()) return;
    Change next = changes_.front();
    changes_.pop_front();
    next(r);
  });
}

void GameExTest::advance(double seconds) {
  const int frames = static_cast<int>(seconds * 60 + 0.5);
  for (int i = 0; i < frames; ++i) Director::shared().step(1.0f / 60.0f);
}

bool GameExTest::runUntil(const std::function<bool()>& condition, double seconds) {
  const int frames = static_cast<int>(seconds * 60 + 0.5);
  for (int i = 0; i < frames; ++i) {
    if (condition()) return true;
    Director::shared().step(1.0f / 60.0f);
  }
  return condition();
}

void GameExTest::tap(Node* node) {
  ASSERT_NE(node, nullptr);
  const Vec2 at = node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
  Director::shared().queueTouch(TouchPhase::Began, 1, at);
  Director::shared().queueTouch(TouchPhase::Ended, 1, at);
  frame();
}

void GameExTest::hold(Node* node, double seconds) {
  ASSERT_NE(node, nullptr);
  const Vec2 at = node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
  Director::shared().queueTouch(TouchPhase::Began, 1, at);
  advance(seconds);
  Director::shared().queueTouch(TouchPhase::Ended, 1, at);
  frame();
}

Scene* GameExTest::running() const { return Director::shared().getRunningScene(); }

int GameExTest::played(const std::string& name) const {
  int n = 0;
  for (const std::string& s : sound_->played()) n += s == name ? 1 : 0;
  return n;
}

void GameExTest::clearSounds() { sound_->clear(); }

int GameExTest::logged(const std::string& text) const {
  int n = 0;
  for (const std::string& line : log_) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}

int GameExTest::loggedLine(const std::string& line) const {
  int n = 0;
  for (const std::string& l : log_) n += l == line ? 1 : 0;
  return n;
}

std::vector<BridgeMessage> GameExTest::sent(const std::string& name) const {
  std::vector<BridgeMessage> out;
  for (const BridgeMessage& m : bridge_) {
    if (m.name == name) out.push_back(m);
  }
  return out;
}

void GameExTest::setLevel(int level) { center().info.xp = level <= 1 ? 0 : center().levelThreshold(level - 1); }

bool shown(const Node* node) { return node != nullptr && node->isRunning() && node->isVisibleInTree(); }

}  // namespace velmora::scenesextest
