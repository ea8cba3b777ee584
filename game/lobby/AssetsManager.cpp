/*
 * Checks a version file, downloads a zip package when the server's number is higher, and unpacks
 * it into the storage folder. Network and unpacking work runs on one worker thread, which reports
 * by queueing messages; pump(), driven by the scheduler, takes them out and alone touches the
 * delegate. The path is update(), checkUpdate(), fetchVersion() on the worker, compareVersions()
 * in pump(), then startDownload() and work() on a second worker. The key-value store and the
 * search paths are used outside the worker, so work() posts what has to be recorded.
 */
#include "game/lobby/AssetsManager.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/core/Scheduler.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

// Counts the workers of all managers together.
std::atomic<int> gRunningWorkers{0};

// The version text as the server sent it, without surrounding blanks and line ends.
std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  // Without this return, a text of blanks alone would make substr() throw.
  if (first == std::string::npos) return {};
  // For " 12\r\n" the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool isVersionNumber(const std::string& text) {
  // Eighteen digits fit a signed 64-bit integer, whose largest value has nineteen.
  if (text.empty() || text.size() > 18) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The last part of an address when it is a plain file name, else "package.zip".
std::string fileNameOf(const std::string& url) {
  // The query goes first, so a slash inside it is not taken for a path separator:
  // "a/pack.zip?x=1/2" gives "pack.zip".
  std::string name = url.substr(0, url.find_first_of("?#"));
  name = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
  bool plain = !name.empty() && name.front() != '.';
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == '_';
    plain = plain && ok;
  }
  return plain ? name : "package.zip";
}

}  // namespace

AssetsManager::AssetsManager(std::string packageUrl, std::string versionFileUrl, std::string storagePath)
    : storagePath_(std::move(storagePath)), packageUrl_(std::move(packageUrl)),
      versionFileUrl_(std::move(versionFileUrl)) {
  if (storagePath_.empty() || storagePath_.back() != '/') storagePath_ += '/';
  stage::Scheduler::shared().scheduleUpdate(this, 0, [this](float) { pump(); });
}

// The order matters: first no more pump() calls, then the cancel flag, then the join. The worker
// uses this object, and destroying a std::thread that is still joinable would end the program.
// Messages still queued are dropped.
AssetsManager::~AssetsManager() {
  stage::Scheduler::shared().unscheduleUpdate(this);
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

int AssetsManager::runningWorkers() { return gRunningWorkers.load(); }

// removeIncompleteDownloads() looks for the same prefix, so change both together. The finished
// package lacks the partial suffix and is therefore kept for a later attempt.
std::string AssetsManager::getPackagePath() const { return storagePath_ + ".download-" + fileNameOf(packageUrl_); }

std::size_t AssetsManager::pendingMessages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_.size();
}

std::string AssetsManager::getVersion() const { return stage::KeyValueStore::shared().getString(keyOfVersion_, ""); }

void AssetsManager::deleteVersion() {
  if (keyOfVersion_.empty()) return;
  stage::KeyValueStore& store = stage::KeyValueStore::shared();
  store.setString(keyOfVersion_, "");
  store.flush();
}

void AssetsManager::post(Message message) {
  std::lock_guard<std::mutex> lock(mutex_);
  messages_.push_back(std::move(message));
}

// Queues the error even when called from pump(), so the delegate hears of it in a later pump()
// call.
void AssetsManager::reportError(ErrorCode code) { post({Kind::Error, code, {}}); }

// Returns how many files were removed; a folder that cannot be opened gives 0. The partial file of
// a running download matches too, so call this while none is running in the folder.
int AssetsManager::removeIncompleteDownloads(const std::string& storagePath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(storagePath, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    const std::string suffix = kPartialSuffix;
    const bool partial = name.rfind(".download-", 0) == 0 && name.size() > suffix.size() &&
                         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (!partial || !entry.is_regular_file(ec)) continue;
    // A failure here sets ec, but the increment overwrites it before the loop test, so the other
    // entries are still visited.
    if (fs::remove(entry.path(), ec)) {
      ++removed;
      stage::log(">> removed the unfinished download %s", entry.path().string().c_str());
    } else {
      stage::log(">> can not remove the unfinished download %s", entry.path().string().c_str());
    }
  }
  return removed;
}

void AssetsManager::startThread(std::function<void()> body) {
  // Assigning to a std::thread that is still joinable would end the program.
  if (worker_.joinable()) worker_.join();  // an earlier fetch or download that has ended
  // Cleared only after the join, so the earlier worker cannot miss a cancel.
  cancel_ = false;
  ++gRunningWorkers;
  worker_ = std::thread(std::move(body));
}

// False means that nothing was started and the callback will not be called. After true, the
// callback comes from pump(), with false for a failed check as well as for no newer version.
bool AssetsManager::checkUpdate(std::function<void(bool newer)> then) {
  if (versionFileUrl_.empty()) return false;
  // Otherwise startThread() would wait for a running download and block the caller. checking_
  // stays set until pump() has handled the answer, not just until the worker ends.
  if (checking_ || running_) return false;
  if (CURL* probe = curl_easy_init(); probe != nullptr) {
    curl_easy_cleanup(probe);
  } else {
    stage::log("can not init curl");
    return false;
  }
  serverVersion_.clear();
  stage::HttpRequest request;
  request.url = versionFileUrl_;
  request.connectTimeoutSeconds = static_cast<long>(connectionTimeout_);
  request.timeoutSeconds = versionFileTimeout_;
  request.maxBodyBytes = kMaxVersionFileBytes;
  request.lowSpeedBytesPerSecond = lowSpeedBytesPerSecond_;
  request.lowSpeedSeconds = lowSpeedSeconds_;
  checking_ = true;
  checked_ = std::move(then);
  startThread([this, request = std::move(request)] { fetchVersion(request); });
  return true;
}

void AssetsManager::fetchVersion(const stage::HttpRequest& base) {
  stage::HttpRequest request = base;
  // Returning false stops the transfer, which lets the destructor's join finish early.
  request.progress = [this](std::size_t, std::size_t) { return !cancel_.load(); };
  const stage::HttpResponse response = stage::HttpClient::perform(request);
  Message fetched{Kind::VersionFetched, static_cast<int>(response.status), response.body, response.error};
  // Marks a refused request that has no error text, so that the body of an error page is not read
  // as a version.
  if (fetched.error.empty() && !response.succeeded()) fetched.error = "failed";
  // The answer is in the queue before the worker stops counting as running.
  post(std::move(fetched));
  --gRunningWorkers;
}

bool AssetsManager::compareVersions(const Message& fetched) {
  const std::string version = trimmed(fetched.version);
  if (!fetched.error.empty() || !isVersionNumber(version)) {
    reportError(errorNetwork);
    stage::log("can not get version file content, error code is %d", fetched.value);
    if (!fetched.error.empty()) {
      stage::log(">> %s: %s", versionFileUrl_.c_str(), fetched.error.c_str());
    } else {
      stage::log(">> %s holds no version number", versionFileUrl_.c_str());
    }
    return false;
  }
  serverVersion_ = version;
  const std::string installed = stage::KeyValueStore::shared().getString(keyOfVersion_, "0");
  stage::log(">>compare version for key:%s, recode:%s, server:%s", keyOfVersion_.c_str(), installed.c_str(),
             serverVersion_.c_str());
  // Compares as numbers: 9 is older than 10, though as text "9" sorts after "10". Equal numbers
  // count as no new version.
  if (Util::atollEx(installed) < Util::atollEx(serverVersion_)) {
    stage::log("there is a new version: %s", serverVersion_.c_str());
    return true;
  }
  // Having nothing new also reaches the delegate through onError().
  reportError(errorNoNewVersion);
  stage::log("there is not new version");
  // Files unpacked by an earlier update are found in this run too.
  stage::FileUtils::shared().prependSearchPath(storagePath_);
  return false;
}

void AssetsManager::update() {
  if (running_ || checking_) return;
  // The text ".zip" may stand anywhere in the address, so a query after it is accepted.
  if (versionFileUrl_.empty() || packageUrl_.empty() || packageUrl_.find(".zip") == std::string::npos) {
    stage::log("no version file url, or no package url, or the package is not a zip file");
    return;
  }
  checkUpdate([this](bool newer) {
    if (newer) startDownload();
  });
}

void AssetsManager::startDownload() {
  downloadedVersion_ = stage::KeyValueStore::shared().getString(keyOfDownloadedVersion_, "");
  // The worker gets its own copy of the settings, so changes to the members during the download do
  // not reach it. serverVersion_ must already have been set by compareVersions().
  Job job{packageUrl_,
          getPackagePath(),
          storagePath_,
          packageFolder_,
          serverVersion_,
          downloadedVersion_,
          connectionTimeout_,
          lowSpeedBytesPerSecond_,
          lowSpeedSeconds_,
          limits_};
  running_ = true;
  startThread([this, job = std::move(job)] {
    work(job);
    finishWorker();
  });
}

// Runs after work() returns by any path, so the early returns there need not reset the state
// themselves.
void AssetsManager::finishWorker() {
  running_ = false;
  --gRunningWorkers;
}

void AssetsManager::work(const Job& job) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A package already downloaded for this server version goes straight to unpacking. With "12"
  // recorded and "12" on the server the download is skipped; with "11" recorded it runs again.
  const bool resume = !job.downloadedVersion.empty() && job.downloadedVersion == job.serverVersion &&
                      fs::is_regular_file(job.packagePath, ec);
  if (!resume) {
    fs::create_directories(job.storagePath, ec);
    // Opening the partial file shows before any network traffic whether the folder can be written,
    // which also covers a failure of create_directories().
    std::FILE* probe = std::fopen((job.packagePath + kPartialSuffix).c_str(), "wb");
    if (probe == nullptr) {
      reportError(errorCreateFile);
      stage::log("can not create file %s", job.packagePath.c_str());
      return;
    }
    std::fclose(probe);
    stage::HttpRequest request;
    request.url = job.packageUrl;
    request.saveTo = job.packagePath;
    request.connectTimeoutSeconds = static_cast<long>(job.connectionTimeout);
    request.timeoutSeconds = kPackageTimeoutSeconds;
    request.maxBodyBytes = kMaxPackageBytes;
    request.lowSpeedBytesPerSecond = job.lowSpeedBytesPerSecond;
    request.lowSpeedSeconds = job.lowSpeedSeconds;
    int last = -1;
    request.progress = [this, &last](std::size_t received, std::size_t total) {
      if (cancel_) return false;
      if (total == 0) return true;  // the size is not known yet
      // 512 of 2048 bytes give 25. The cap keeps the value at 100 if more arrives than was
      // announced.
      const int percent = static_cast<int>(std::min<unsigned long long>(100, received * 100ull / total));
      // Posting only changed values keeps the queue short, since pump() handles one message per
      // call.
      if (percent != last) {
        last = percent;
        stage::log("downloading... %d%%", percent);
        post({Kind::Progress, percent, {}});
      }
      return true;
    };
    const stage::HttpResponse response = stage::HttpClient::perform(request);
    // Tested before the result, so a cancelled transfer is not reported as a network error.
    if (cancel_) return;
    if (!response.succeeded()) {
      reportError(errorNetwork);
      stage::log("error when download package");
      stage::log(">> %s: %s", job.packageUrl.c_str(), response.error.c_str());
      return;
    }
    stage::log("succeed downloading package %s", job.packagePath.c_str());
    // Queued before unpacking, so that once pump() has stored it, an interrupted unpacking can be
    // repeated without a new download.
    post({Kind::RecordDownloadedVersion, 0, job.serverVersion});
  }
  if (!extractPackage(job.packagePath, job.storagePath, job.packageFolder, job.limits, &cancel_)) {
    if (cancel_) return;  // the package stays for the next attempt
    // A package that cannot be extracted is not kept: the next attempt downloads it again.
    fs::remove(job.packagePath, ec);
    // The empty version follows the earlier record in the queue and so clears it.
    post({Kind::RecordDownloadedVersion, 0, {}});
    reportError(errorUncompress);
    return;
  }
  post({Kind::UpdateSucceeded, 0, job.serverVersion});
}

void AssetsManager::pump() {
  Message message{Kind::Progress, 0, {}};
  {
    // The lock covers only the removal from the queue. compareVersions() posts messages itself,
    // and locking the same mutex again would deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    if (messages_.empty()) return;
    message = std::move(messages_.front());
    messages_.pop_front();
  }
  stage::KeyValueStore& store = stage::KeyValueStore::shared();
  switch (message.kind) {
    case Kind::UpdateSucceeded: {
      if (!keyOfVersion_.empty()) store.setString(keyOfVersion_, message.version);
      if (!keyOfDownloadedVersion_.empty()) store.setString(keyOfDownloadedVersion_, "");
      // The new version is saved before the package is deleted, so an interruption in between
      // leaves just a spare file.
      store.flush();
      stage::FileUtils::shared().prependSearchPath(storagePath_);
      const std::string package = getPackagePath();
      if (std::remove(package.c_str()) != 0) stage::log("can not remove downloaded zip file %s", package.c_str());
      if (delegate_ != nullptr) delegate_->onSuccess();  // may destroy this manager
      return;
    }
    case Kind::RecordDownloadedVersion:
      // Without a key nothing is recorded, so a later attempt downloads the package again.
      if (keyOfDownloadedVersion_.empty()) return;
      store.setString(keyOfDownloadedVersion_, message.version);
      store.flush();
      return;
    case Kind::Progress:
      if (delegate_ != nullptr) delegate_->onProgress(message.value);
      return;
    case Kind::Error:
      if (delegate_ != nullptr) delegate_->onError(message.value);
      return;
    case Kind::VersionFetched: {
      checking_ = false;
      const bool newer = compareVersions(message);
      // Moved to a local first, because the callback may start another check, which sets checked_
      // anew, or destroy the manager that holds it.
      std::function<void(bool)> then = std::move(checked_);
      checked_ = nullptr;
      if (then) then(newer);  // may destroy this manager
      return;
    }
  }
}

}  // namespace velmora
