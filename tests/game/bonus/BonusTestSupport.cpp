#include "BonusTestSupport.hpp"

#include <cstdlib>

#include "engine/audio/Audio.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/bonus/BonusLinks.hpp"

namespace velmora::bonustest {

using namespace stage;

StandInGame* StandInGame::create() { return initAndAutorelease(new StandInGame); }

void StandInGame::onEnter() {
  Layer::onEnter();
  ++enters;
}

std::vector<long> drawsOf(long seed, int count) {
  Lrand48 gen;
  gen.seed(seed);
  std::vector<long> out;
  for (int i = 0; i < count; ++i) out.push_back(gen.next());
  return out;
}

long findSeed(int count, const std::function<bool(const std::vector<long>&)>& fits) {
  for (long seed = 1; seed < 20000000; ++seed) {
    if (fits(drawsOf(seed, count))) return seed;
  }
  ADD_FAILURE() << "no seed found";
  return 1;
}

void BonusTest::SetUp() {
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

  store_ = KeyValueStore::inMemory();
  DataCenter::replaceShared(std::make_unique<DataCenter>(*store_));
  center().newInstallerBonusTypes.clear();
  center().newInstallerSymbols.clear();

  BonusLinks::shared().openStore = [this](Node*, int page) { storePages_.push_back(page); };
  BonusLinks::shared().congratDialog = [this](Node*, int64_t amount, int) { congrats_.push_back(amount); };
  BonusLinks::shared().congratDialogEx = [this](Node*, int64_t amount, int) { congrats_.push_back(amount); };

  gameScene_ = Scene::create();
  game_ = StandInGame::create();
  gameScene_->addChild(game_);
  director.runWithScene(gameScene_);
  frame();
  ::srand48(1);
}

void BonusTest::TearDown() {
  Director::shared().reset();
  Director::shared().setBackend(nullptr);
  BonusLinks::shared() = BonusLinks{};
  DataCenter::replaceShared(nullptr);
  removeLogListener(logListener_);
  store_.reset();
}

void BonusTest::advance(double seconds) {
  const int frames = static_cast<int>(seconds * 60 + 0.5);
  for (int i = 0; i < frames; ++i) Director::shared().step(1.0f / 60.0f);
}

void BonusTest::tap(float x, float y) {
  Director::shared().queueTouch(TouchPhase::Began, 1, {x, y});
  Director::shared().queueTouch(TouchPhase::Ended, 1, {x, y});
  frame();
}

void BonusTest::tap(Node* node) {
  ASSERT_NE(node, nullptr);
  const Vec2 at = node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
  tap(at.x, at.y);
}

void BonusTest::pushRound(Scene* round) {
  Director::shared().pushScene(round);
  frame();
}

Scene* BonusTest::running() const { return Director::shared().getRunningScene(); }

bool BonusTest::gameIsBack() const { return running() == gameScene_; }

int BonusTest::played(const std::string& name) const {
  int n = 0;
  for (const std::string& s : sound_->played()) n += s == name ? 1 : 0;
  return n;
}

std::vector<std::string> BonusTest::sounds() const { return sound_->played(); }

int BonusTest::logged(const std::string& text) const {
  int n = 0;
  for (const std::string& line : log_) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}

void BonusTest::setLevel(int level) { center().info.xp = level <= 1 ? 0 : center().levelThreshold(level - 1); }

bool shown(const Node* node) { return node != nullptr && node->isRunning() && node->isVisibleInTree(); }

}  // namespace velmora::bonustest
