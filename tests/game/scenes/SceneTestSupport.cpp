/*
 * Puts a test on a headless stage with a fresh account and swaps shared dialog links for
 * recorders, which teardown undoes. Store and pay table requests are only noted; the other
 * replaced links note the call, then pass it on to the saved originals. Opening a scene yields its
 * game layer or ends the program.
 */
#include "SceneTestSupport.hpp"

#include <cstdio>
#include <cstdlib>

#include "game/lobby/LobbyDeath.hpp"
#include "game/lobby/LobbyTitan.hpp"
#include "game/scenes/LobbyNavigation.hpp"

namespace velmora::scenestest {

using namespace stage;

void SceneTest::SetUp() {
  freshDirector();
  useNullBackend();
  useBuiltContent();
  recordSounds();
  captureLog();
  recordBridge();
  LobbyNavigation::setLobbies(&LobbyTitan::scene, &LobbyDeath::scene);

  freshAccountOnOwnStore();
  skipInstallerScripts();
  give(1000000, 100);

  GameLinks& links = GameLinks::shared();
  // A copy by value, taken before the links are replaced: the wrappers forward to it and TearDown
  // puts it back.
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
  seed(5);
}

void SceneTest::TearDown() {
  stopDirector();
  // The replaced links capture this fixture, so they must leave the shared object before it is
  // destroyed.
  GameLinks::shared() = original_;
  LobbyNavigation::setLobbies({}, {});
  SceneHarness::TearDown();
}

Game* SceneTest::openScene(Scene* scene) {
  if (scene == nullptr) fatal("no scene");
  Node* layer = openFramed(scene);
  if (layer == nullptr) fatal("the scene has no frame layer");
  auto* game = dynamic_cast<Game*>(layer);
  if (game == nullptr) fatal("the frame layer holds no game layer");
  return game;
}

// ASSERT macros need a void function, but openScene returns a layer; aborting keeps a null from
// reaching its caller.
void SceneTest::fatal(const char* what) {
  ADD_FAILURE() << what;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void SceneTest::tap(Node* node) {
  // A null node ends only this tap; the calling test runs on.
  ASSERT_NE(node, nullptr);
  tapInOneFrame(testsupport::middleOf(node));
}

}  // namespace velmora::scenestest
