#include "BonusTestSupport.hpp"

#include "engine/core/Director.hpp"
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
  // A plain linear search; if nothing fits below 20 million the failure is recorded without
  // stopping the test, and seed 1 is returned.
  for (long seed = 1; seed < 20000000; ++seed) {
    if (fits(drawsOf(seed, count))) return seed;
  }
  ADD_FAILURE() << "no seed found";
  return 1;
}

void BonusTest::SetUp() {
  freshDirector();
  useNullBackend();
  useBuiltContent();
  recordSounds();
  captureLog();

  freshAccountOnOwnStore();
  skipInstallerScripts();

  BonusLinks::shared().openStore = [this](Node*, int page) { storePages_.push_back(page); };
  BonusLinks::shared().congratDialog = [this](Node*, int64_t amount, int) { congrats_.push_back(amount); };
  BonusLinks::shared().congratDialogEx = [this](Node*, int64_t amount, int) { congrats_.push_back(amount); };

  gameScene_ = Scene::create();
  game_ = StandInGame::create();
  gameScene_->addChild(game_);
  Director::shared().runWithScene(gameScene_);
  frame();
  seed(1);
}

void BonusTest::TearDown() {
  stopDirector();
  // The hooks capture this fixture, so they must not outlive it.
  BonusLinks::shared() = BonusLinks{};
  SceneHarness::TearDown();
}

void BonusTest::tap(Node* node) {
  ASSERT_NE(node, nullptr);
  tapInOneFrame(testsupport::middleOf(node));
}

void BonusTest::pushRound(Scene* round) {
  Director::shared().pushScene(round);
  frame();
}

bool BonusTest::gameIsBack() const { return running() == gameScene_; }

}  // namespace velmora::bonustest
