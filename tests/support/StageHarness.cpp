/*
 * Drives the process-wide engine objects for a test: the Director is stepped frame by frame, while
 * sounds, bridge messages and log lines are gathered into the fixture to be counted afterwards.
 * The setup methods are independent, and several leave a flag, id or pointer that tells TearDown
 * what to undo. Touches are queued on the Director and take effect through the frames run after
 * them. The counting methods see only what was recorded since the matching setup call.
 */
#include "tests/support/StageHarness.hpp"

#include <cstdlib>
#include <string_view>

#include "engine/audio/Audio.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Texture.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "engine/render/TextureCache.hpp"
#include "tests/support/Pictures.hpp"

namespace velmora::testsupport {

namespace fs = std::filesystem;
using namespace stage;

bool shown(const Node* node) { return node != nullptr && node->isRunning() && node->isVisibleInTree(); }

// A sprite without a texture does not end the search; its children are tried next, depth first.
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

// The middle is taken in the node's own coordinates and then converted, so it can be passed
// straight to the touch methods.
Vec2 middleOf(const Node* node) {
  return node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
}

// The order matters: the Director stops first, while the stores, caches and folders its scenes may
// use still exist. The bridge handler and log listener go next because they can hold this fixture,
// and the folders go last, after the file search has let go of them.
void StageHarness::TearDown() {
  stopDirector();
  if (bridgeSet_) NativeBridge::shared().setHostHandler({});
  bridgeSet_ = false;
  if (logListener_ != 0) removeLogListener(logListener_);
  logListener_ = 0;
  store_.reset();
  if (packFolder_) FileUtils::shared().setSearchPaths({});
  if (cachesReplaced_) {
    // Drained before the resets so that objects awaiting release go first, and again afterwards
    // for those the resets may have released.
    ReleasePool::shared().drain();
    SpriteFrameCache::resetShared();
    TextureCache::resetShared();
    ReleasePool::shared().drain();
    FileUtils::resetShared();
  }
  cachesReplaced_ = false;
  dataFolder_.reset();
  packFolder_.reset();
  resourceFolder_.reset();
}

void StageHarness::freshDirector(Size frame, Size design) {
  Director& d = Director::shared();
  d.reset();
  d.setBackend(nullptr);
  d.setFrameSize(frame);
  d.setDesignResolutionSize(design);
}

// The Director gets a pointer to a member of the fixture, so it must be taken away before the
// fixture is destroyed; stopDirector does that.
void StageHarness::useNullBackend() { Director::shared().setBackend(&backend_); }

void StageHarness::stopDirector() {
  Director::shared().reset();
  Director::shared().setBackend(nullptr);
}

const std::string& StageHarness::builtContent() {
  static const std::string root = std::string(VELMORA_BINARY_DIR) + "/assets";
  return root;
}

void StageHarness::useBuiltContent() { FileUtils::shared().setResourceRoot(builtContent()); }

void StageHarness::recordSounds(bool fullVolume) {
  auto recording = std::make_unique<RecordingSoundBackend>();
  // Audio takes ownership on the next line, so sound_ is only a view of the backend, good while
  // Audio keeps it. The methods that read sounds use it unchecked and need recordSounds to have
  // run.
  sound_ = recording.get();
  Audio::shared().setBackend(std::move(recording));
  if (fullVolume) {
    Audio::shared().setEffectsVolume(1);
    Audio::shared().setBackgroundMusicVolume(1);
  }
}

void StageHarness::recordBridge() {
  NativeBridge::shared().setHostHandler([this](const BridgeMessage& m) { bridge_.push_back(m); });
  bridgeSet_ = true;
}

void StageHarness::quietBridge() {
  NativeBridge::shared().setHostHandler([](const BridgeMessage&) {});
  bridgeSet_ = true;
}

void StageHarness::captureLog() {
  // A second call keeps the first listener; another would store each line twice.
  if (logListener_ != 0) return;
  logListener_ = addLogListener([this](std::string_view line) { log_.emplace_back(line); });
}

void StageHarness::freshSharedStore() { KeyValueStore::setShared(KeyValueStore::inMemory()); }

void StageHarness::freshOwnStore() { store_ = KeyValueStore::inMemory(); }

const fs::path& StageHarness::useDataFolder(const std::string& prefix) {
  dataFolder_ = std::make_unique<TempFolder>(prefix);
  writeDataTo(dataFolder_->path() / "data");
  return dataFolder_->path();
}

// The reset comes before the path is set, because the path belongs to the fresh FileUtils. The
// flag makes TearDown reset all three again.
void StageHarness::writeDataTo(const fs::path& folder) {
  FileUtils::resetShared();
  TextureCache::resetShared();
  SpriteFrameCache::resetShared();
  cachesReplaced_ = true;
  FileUtils::shared().setWritablePath(folder.string());
}

// FileUtils starts afresh here too, so call this before making other settings on it, such as a
// writable path or search paths.
const fs::path& StageHarness::useResourceFolder(const std::string& prefix) {
  resourceFolder_ = std::make_unique<TempFolder>(prefix);
  FileUtils::resetShared();
  FileUtils::shared().setResourceRoot(resourceFolder_->path().string());
  TextureCache::resetShared();
  SpriteFrameCache::resetShared();
  cachesReplaced_ = true;
  return resourceFolder_->path();
}

bool StageHarness::usePacks(const std::vector<std::string>& packs) {
  packFolder_ = std::make_unique<TempFolder>("velmora-packs-extracted");
  for (const std::string& pack : packs) {
    // The pack "ass-wm-3" is read from packserver/ass-wm-3.zip in the build tree and must contain
    // a folder of its own name, since that folder goes on the search path below. The -o option
    // overwrites without asking, so unzip cannot stop for an answer.
    const std::string command = "unzip -q -o '" + std::string(VELMORA_BINARY_DIR) + "/packserver/" + pack +
                                ".zip' -d '" + packFolder_->path().string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    // Stops at the first failure; packs already extracted stay on the search path until TearDown.
    if (status != 0) return false;
    FileUtils::shared().addSearchPath((packFolder_->path() / pack).string());
  }
  return true;
}

void StageHarness::runEmptyScene() {
  rootScene_ = Scene::create();
  Director::shared().runWithScene(rootScene_);
  frame();
}

void StageHarness::runRootLayer() {
  rootScene_ = Scene::create();
  rootLayer_ = Layer::create();
  rootScene_->addChild(rootLayer_);
  Director::shared().runWithScene(rootScene_);
  frame();
}

void StageHarness::frames(int n) {
  for (int i = 0; i < n; ++i) Director::shared().step(kFrame);
}

// Adding 0.5 before the cast rounds to the nearest frame: 0.02 s is 1.2 frames and runs 1, while
// anything under half a frame runs none.
void StageHarness::seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

void StageHarness::advance(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }

// The condition is tested before each frame and once after the last, so one that already holds
// costs no frame and one met by the final frame still counts. For 0.5 s that is at most 30 frames
// and 31 tests.
bool StageHarness::runUntil(const std::function<bool()>& condition, double seconds) {
  const int count = static_cast<int>(seconds * 60 + 0.5);
  for (int i = 0; i < count; ++i) {
    if (condition()) return true;
    Director::shared().step(kFrame);
  }
  return condition();
}

Scene* StageHarness::running() { return Director::shared().getRunningScene(); }

// Returns nullptr when either level has no children, so callers should check the result before
// using it.
Node* StageHarness::openFramed(Scene* scene) {
  if (scene == nullptr) return nullptr;
  Director::shared().runWithScene(scene);
  frame();
  Node* frameLayer = scene->getChildren().empty() ? nullptr : scene->getChildren().front();
  if (frameLayer == nullptr || frameLayer->getChildren().empty()) return nullptr;
  return frameLayer->getChildren().front();
}

// The touch is only queued; the frame that follows lets the Director handle it.
void StageHarness::touchDown(Vec2 p) {
  Director::shared().queueTouch(TouchPhase::Began, 1, p);
  frames(1);
}

void StageHarness::touchUp(Vec2 p) {
  Director::shared().queueTouch(TouchPhase::Ended, 1, p);
  frames(1);
}

void StageHarness::tap(Vec2 p) {
  touchDown(p);
  touchUp(p);
}

void StageHarness::tapInOneFrame(Vec2 p) {
  Director::shared().queueTouch(TouchPhase::Began, 1, p);
  Director::shared().queueTouch(TouchPhase::Ended, 1, p);
  frame();
}

// The lift is queued after the wait and needs one more frame, so hold(p, 0.5) runs 31 frames. With
// 0 seconds it does the same as tapInOneFrame.
void StageHarness::hold(Vec2 p, double seconds) {
  Director::shared().queueTouch(TouchPhase::Began, 1, p);
  advance(seconds);
  Director::shared().queueTouch(TouchPhase::Ended, 1, p);
  frame();
}

Image StageHarness::shoot(OffscreenBackend& screen, const std::string& file, RenderBackend* after, int minColours,
                          double maxShare) {
  // The off-screen backend is in place for this one draw only, and no time passes on the virtual
  // clock.
  Director::shared().setBackend(&screen);
  Director::shared().drawScene();
  Director::shared().setBackend(after);
  // Both checks are EXPECT, so the picture is returned even when saving fails or it looks blank.
  EXPECT_TRUE(screen.saveScreenshot(file)) << file;
  Image picture = screen.capture();
  EXPECT_EQ(blankReason(picture, minColours, maxShare), "") << file;
  return picture;
}

std::string StageHarness::shotsFolder(const std::string& name) {
  const std::string folder = std::string(VELMORA_BINARY_DIR) + "/shots/" + name;
  fs::create_directories(folder);
  return folder;
}

// Names are compared whole, unlike the substring search in logged.
int StageHarness::played(const std::string& name) const {
  int n = 0;
  for (const std::string& s : sound_->played()) n += s == name ? 1 : 0;
  return n;
}

std::vector<std::string> StageHarness::soundsPlayed() const { return sound_->played(); }

void StageHarness::clearSounds() { sound_->clear(); }

// Without captureLog the list is empty and the result is 0, so a test expecting no missing
// pictures must call it first.
int StageHarness::logged(const std::string& text) const {
  int n = 0;
  for (const std::string& line : log_) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}

// Whole lines are compared, so soundLines("win") does not count "sound> win2".
int StageHarness::loggedLine(const std::string& line) const {
  int n = 0;
  for (const std::string& l : log_) n += l == line ? 1 : 0;
  return n;
}

// Copies the messages in the order sent. It finds nothing under quietBridge, whose handler drops
// them.
std::vector<BridgeMessage> StageHarness::sentNamed(const std::string& name) const {
  std::vector<BridgeMessage> out;
  for (const BridgeMessage& m : bridge_) {
    if (m.name == name) out.push_back(m);
  }
  return out;
}

int StageHarness::countSentNamed(const std::string& name) const {
  int n = 0;
  for (const BridgeMessage& m : bridge_) n += m.name == name ? 1 : 0;
  return n;
}

}  // namespace velmora::testsupport
