// The headless stage every scene, bonus, dialog and shell test runs on: a fresh Director stepped in
// frames of exactly 1/60 s on the virtual clock, the recorded sounds, the bridge messages sent, the
// log lines, a fresh data folder, touches at design points and the nodes on screen. A fixture sets up
// only the parts it uses, in its own order; TearDown undoes whatever was set up.
//
// The engine half: nothing here knows the game. SceneHarness (tests/support/SceneHarness.hpp) adds
// the account, the clock of the day and the seed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingSoundBackend.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/RenderBackend.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transition.hpp"
#include "engine/formats/Image.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/render/OffscreenBackend.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "tests/support/TempFolder.hpp"

namespace velmora::testsupport {

inline constexpr float kFrame = 1.0f / 60.0f;

// ---- Nodes on screen ----

// True when a node is in the running scene and it and its ancestors are visible.
bool shown(const stage::Node* node);
// The file name of the picture a sprite (or the first sprite below a node) shows, or "".
std::string pictureOf(const stage::Node* node);
// Every descendant of the type T (the root included).
template <class T>
std::vector<T*> findAll(stage::Node* root) {
  std::vector<T*> out;
  std::function<void(stage::Node*)> walk = [&](stage::Node* n) {
    if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
    for (stage::Node* c : n->getChildren()) walk(c);
  };
  if (root != nullptr) walk(root);
  return out;
}
// Every sprite below a node whose picture file name contains `picture`.
std::vector<stage::Node*> spritesOf(stage::Node* root, const std::string& picture);
// The children of a node of one type.
template <class T>
std::vector<T*> childrenOf(const stage::Node* node) {
  std::vector<T*> out;
  for (stage::Node* c : node->getChildren())
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  return out;
}
// The first node of type T in a tree, depth first, a transition's incoming scene included.
template <class T>
T* findInTree(stage::Node* node) {
  if (node == nullptr) return nullptr;
  if (auto* hit = dynamic_cast<T*>(node)) return hit;
  for (stage::Node* child : node->getChildren()) {
    if (T* hit = findInTree<T>(child)) return hit;
  }
  if (auto* transition = dynamic_cast<stage::TransitionScene*>(node)) return findInTree<T>(transition->getInScene());
  return nullptr;
}
// The first node of type T in the running scene.
template <class T>
T* onScreen() {
  return findInTree<T>(stage::Director::shared().getRunningScene());
}
// The middle of a node in world (design) coordinates.
stage::Vec2 middleOf(const stage::Node* node);

// ---- The stage ----

class StageHarness : public ::testing::Test {
 protected:
  void TearDown() override;

  // A fresh Director (scheduler, actions, touches, release pool) on a frame with a design size, and
  // no render backend; useNullBackend() then gives it one that draws nothing and records the calls.
  static void freshDirector(stage::Size frame = {960, 640}, stage::Size design = {960, 640});
  void useNullBackend();
  // Resets the Director and takes its backend away (what TearDown does first).
  static void stopDirector();
  // The content generated into the build tree as resource root.
  static void useBuiltContent();
  static const std::string& builtContent();
  // Sounds played go to a recording backend (sound_); fullVolume also sets both volumes to 1.
  void recordSounds(bool fullVolume = false);
  // Messages the game sends through the native bridge are kept in bridge_ (quiet: dropped).
  void recordBridge();
  void quietBridge();
  // Every log line from now on is kept in log_ (written on the main thread).
  void captureLog();
  // A fresh empty in-memory store: the process-wide one, or one of the test's own (store_).
  static void freshSharedStore();
  void freshOwnStore();
  // A fresh data folder of the test's own (<folder>/data) as the writable path; the file search and
  // the texture caches start afresh and are reset again at the end. Returns the folder.
  const std::filesystem::path& useDataFolder(const std::string& prefix = "velmora-test");
  // The same with a data folder the test chose.
  void writeDataTo(const std::filesystem::path& folder);
  // A fresh empty folder of the test's own as the resource root, the file search and the texture
  // caches starting afresh (and reset again at the end). Returns the folder.
  const std::filesystem::path& useResourceFolder(const std::string& prefix = "velmora-resources");
  // The downloadable packs (as "ass-wm-3") that the build lays out for its pack server, extracted
  // as the downloader lays them out into a folder of the test's own and put on the search path;
  // false (with the failure reported) when one cannot be extracted. TearDown clears the search
  // path and removes the folder.
  bool usePacks(const std::vector<std::string>& packs);
  // A running empty scene, with (runRootLayer) a layer `rootLayer_` in it, and one frame.
  void runEmptyScene();
  void runRootLayer();

  // ---- Running ----
  static void frames(int n);
  // Whole frames covering the seconds (rounded in float, as the dialog tests count them).
  static void seconds(float s);
  // Whole frames covering the seconds (rounded in double, as the scene tests count them).
  static void advance(double seconds);
  static void frame() { frames(1); }
  // Frames until the condition holds (true) or the seconds run out (false).
  static bool runUntil(const std::function<bool()>& condition, double seconds);
  [[nodiscard]] static stage::Scene* running();
  // Runs a game scene and one frame; the first child of the scene's first child (the layer a
  // scene's frame holds), or nullptr.
  static stage::Node* openFramed(stage::Scene* scene);

  // ---- Touches at design points ----
  static void touchDown(stage::Vec2 p);
  static void touchUp(stage::Vec2 p);
  // Down, a frame, up, a frame.
  static void tap(stage::Vec2 p);
  // Down and up in the same frame, then one frame.
  static void tapInOneFrame(stage::Vec2 p);
  // The finger on a point for the seconds, then lifted, then one frame.
  static void hold(stage::Vec2 p, double seconds);

  // ---- Screenshots ----
  // Draws the frame as it stands into an off-screen picture (the frames between run on whatever
  // backend the Director has), hands the Director `after` as its backend, saves the picture to the
  // file and checks that it looks drawn (Pictures' blankReason); returns the picture.
  static stage::Image shoot(stage::OffscreenBackend& screen, const std::string& file, stage::RenderBackend* after,
                            int minColours = 12, double maxShare = 0.85);
  // The folder <build>/shots/<name>, made if need be.
  static std::string shotsFolder(const std::string& name);
  // Log lines telling of a picture, sheet or frame that was not there.
  [[nodiscard]] int missingPictures() const { return logged("texture>") + logged("sheet>"); }

  // ---- What the test saw ----
  // How often a sound was played (since clearSounds()); every sound in order.
  [[nodiscard]] int played(const std::string& name) const;
  [[nodiscard]] std::vector<std::string> soundsPlayed() const;
  void clearSounds();
  // Log lines containing the text / equal to it; the "sound> NAME" lines of a sound.
  [[nodiscard]] int logged(const std::string& text) const;
  [[nodiscard]] int loggedLine(const std::string& line) const;
  [[nodiscard]] int soundLines(const std::string& name) const { return loggedLine("sound> " + name); }
  // Bridge messages of a name sent so far; how many.
  [[nodiscard]] std::vector<stage::BridgeMessage> sentNamed(const std::string& name) const;
  [[nodiscard]] int countSentNamed(const std::string& name) const;

  stage::NullBackend backend_;
  stage::RecordingSoundBackend* sound_ = nullptr;
  std::vector<std::string> log_;
  std::vector<stage::BridgeMessage> bridge_;
  std::unique_ptr<stage::KeyValueStore> store_;
  stage::Scene* rootScene_ = nullptr;
  stage::Layer* rootLayer_ = nullptr;

 private:
  int logListener_ = 0;
  bool bridgeSet_ = false;
  bool cachesReplaced_ = false;
  std::unique_ptr<TempFolder> dataFolder_;
  std::unique_ptr<TempFolder> packFolder_;
  std::unique_ptr<TempFolder> resourceFolder_;
};

}  // namespace velmora::testsupport
