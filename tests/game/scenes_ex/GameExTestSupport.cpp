/*
 * Prepares each extended scene test and feeds its machine scripted spin results. SetUp builds the
 * stage, with the account placed on a store made just before it, and TearDown stops the director
 * before emptying the lobbies. Between them, script() installs a hook that blanks each result and
 * applies the next queued change.
 */
#include "GameExTestSupport.hpp"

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
  freshDirector();
  useNullBackend();
  useBuiltContent();
  recordSounds();
  captureLog();
  recordBridge();
  LobbyNavigation::setLobbies(&LobbyTitan::scene, &LobbyDeath::scene);
  freshSharedStore();
  freshAccountOnSharedStore();
  skipInstallerScripts();
  give(1000000, 100);
  seed(7);
}

void GameExTest::TearDown() {
  stopDirector();
  LobbyNavigation::setLobbies({}, {});
  SceneHarness::TearDown();
}

// Replaces what is left of an earlier script, but evaluations_ keeps counting, so tests compare it
// with an earlier reading. The hook captures this fixture, so the machine must not evaluate after
// the fixture is gone.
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

void GameExTest::tap(Node* node) {
  ASSERT_NE(node, nullptr);
  tapInOneFrame(testsupport::middleOf(node));
}

void GameExTest::hold(Node* node, double seconds) {
  ASSERT_NE(node, nullptr);
  SceneHarness::hold(testsupport::middleOf(node), seconds);
}

}  // namespace velmora::scenesextest
