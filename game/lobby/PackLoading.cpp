/*
 * Brings one pack up to date before a loading scene preloads. startPackCheck() registers the
 * pack's folder as a search path, creates the downloader and asks for the offered version;
 * onChecked() starts a download when it is newer. Control then leaves through startPreload() or
 * showConnError(), and each way out first resets manager_, so a null manager_ means that no check
 * is running. The server address comes from the store, a set default, the environment or the
 * build, in that order.
 */
#include "game/lobby/PackLoading.hpp"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/LostQuery.hpp"

#ifndef VELMORA_PACKSERVER_DIR
#define VELMORA_PACKSERVER_DIR "packserver"
#endif

namespace velmora {
namespace {

// The download's progress text on the loading picture (960 x 640 coordinates).
constexpr stage::Vec2 kProgressAt{467.5f, 189.5f};
constexpr float kProgressScale = 0.4f;

// Held inside a function so that it is constructed at first use, even when a static initialiser
// calls setDefaultPackServer().
std::string& defaultServerSetting() {
  static std::string base;
  return base;
}

}  // namespace

// The base is joined without a separator, so it has to end in a slash itself. For n = 2 the folder
// is "ass-bkq-2" but the package is "ass-tql-2.zip": the folder cannot be derived from the
// address.
PackNames PackNames::lobby(int n, const std::string& base) {
  const std::string k = std::to_string(n);
  return {"ver-tql-" + k + "-cur", "ver-tql-" + k + "-srv", "ass-bkq-" + k, base + "ver-tql-" + k + "-srv",
          base + "ass-tql-" + k + ".zip"};
}

PackNames PackNames::machine(int n, const std::string& base) {
  const std::string k = std::to_string(n);
  return {"ver-wm-" + k + "-cur", "ver-wm-" + k + "-srv", "ass-wm-" + k, base + "ver-wm-" + k + "-srv",
          base + "ass-wm-" + k + ".zip"};
}

// An empty setting or an empty variable counts as unset, so setDefaultPackServer("") hands the
// choice back to the environment or the build.
std::string defaultPackServer() {
  if (!defaultServerSetting().empty()) return defaultServerSetting();
  if (const char* env = std::getenv("VELMORA_PACK_SERVER"); env != nullptr && *env != '\0') return env;
  return std::string("file://") + VELMORA_PACKSERVER_DIR + "/";
}

void setDefaultPackServer(std::string base) { defaultServerSetting() = std::move(base); }

std::string packServerBase() {
  const std::string stored = stage::KeyValueStore::shared().getString("httpsrv", "");
  if (!stored.empty()) {
    // The lost-coins query keeps a file:// address only when the document itself was local.
    if (LostQuery::isAcceptedServerAddress(stored, true)) return stored;
    stage::log(">> \"httpsrv\" ignored: %s is not an accepted server address", stored.c_str());
  }
  return defaultPackServer();
}

PackLoading::~PackLoading() = default;

void PackLoading::addProgressLabel(stage::Node* layer) {
  progress_ = stage::BitmapFontLabel::create("", "gfx/zeusfont.fnt");
  progress_->setPosition(kProgressAt);
  progress_->setScale(kProgressScale);
  layer->addChild(progress_);
}

void PackLoading::startPackCheck(const PackNames& names) {
  names_ = names;
  stage::FileUtils& files = stage::FileUtils::shared();
  // A relative search path would be taken below the resource root, so the folder is made absolute.
  std::string writable = std::filesystem::absolute(files.writablePath()).lexically_normal().string();
  if (writable.empty() || writable.back() != '/') writable += '/';
  // Registered before the check, so that an installed copy is on the search path even when nothing
  // gets downloaded.
  files.addSearchPath(writable + names_.folder);

  manager_ = std::make_unique<AssetsManager>(names_.packageUrl, names_.versionFileUrl, writable);
  manager_->setConnectionTimeout(kConnectionTimeout);
  manager_->setKeyOfVersion(names_.keyOfVersion);
  manager_->setKeyOfDownloadedVersion(names_.keyOfDownloadedVersion);
  manager_->setPackageFolder(names_.folder);
  manager_->setDelegate(this);
  stage::log("key of cur ver code:%s", names_.keyOfVersion.c_str());
  stage::log("key of srv ver code:%s", names_.keyOfDownloadedVersion.c_str());
  stage::log("url of version file:%s", names_.versionFileUrl.c_str());
  stage::log("url of assets file:%s", names_.packageUrl.c_str());
  stage::log("path of assets saved:%s", manager_->getStoragePath().c_str());

  // The check answers in a later frame; the loading screen keeps running meanwhile.
  if (!manager_->checkUpdate([this](bool newer) { onChecked(newer); })) preloadUnlessReported();
}

void PackLoading::onChecked(bool newer) {
  if (newer) manager_->update();
  preloadUnlessReported();
}

void PackLoading::preloadUnlessReported() {
  // A null manager_ here means that a report has already come and chosen the way on; without this
  // test the preload could start twice. In the other cases a report is still due and will choose.
  if (manager_ == nullptr || manager_->isChecking() || manager_->isDownloading() || manager_->pendingMessages() > 0) {
    return;
  }
  // No check or download could be made (no address, no HTTP library, a package address the
  // downloader refuses), so no report will come: the content present is used.
  manager_.reset();
  startPreload();
}

void PackLoading::onProgress(int percent) {
  stage::log("%s::onProgress, percent:%d", logName_, percent);
  if (progress_ == nullptr) return;
  const std::string text = std::to_string(percent) + "%";
  // Progress may be reported repeatedly with the same percentage; the label is set only when its
  // text changes.
  if (progress_->getString() != text) progress_->setString(text);
}

void PackLoading::onSuccess() {
  stage::log("%s::onSuccess", logName_);
  manager_.reset();
  for (const std::string& path : stage::FileUtils::shared().searchPaths()) stage::log("search:%s", path.c_str());
  startPreload();
}

void PackLoading::onError(int errorCode) {
  stage::log("%s::onError, code:%d", logName_, errorCode);
  stage::KeyValueStore& store = stage::KeyValueStore::shared();
  const std::string installed = store.getString(names_.keyOfVersion, "");
  const std::string offered = store.getString(names_.keyOfDownloadedVersion, "");
  // The storage path is read from the manager, so this has to come before the reset.
  const std::string folder = manager_ ? manager_->getStoragePath() + names_.folder : names_.folder;
  manager_.reset();
  // The installed copy serves only when a version is installed and no downloaded version is
  // recorded. Otherwise the dialog is shown and no preload starts here.
  if (!installed.empty() && offered.empty()) {
    stage::log("already download assets:%s, version:%s", folder.c_str(), installed.c_str());
    startPreload();
    return;
  }
  stage::log("anyway, fail for downloading assets");
  showConnError();
}

}  // namespace velmora
