// AssetsManager: the pack downloader. It asks the pack server for the version of one pack, and when
// the server offers a newer one than the installed one it downloads the package (a zip archive)
// into the storage folder on a worker thread, extracts it there, records the new version and puts
// the storage folder first on the resource search path.
//
// Threads: checkUpdate(), update() and every report run on the main thread, and no network wait
// happens there: the version file is fetched on the worker too, and its answer is compared on the
// main thread when it comes. The worker touches only its own copies of the manager's settings and
// the files of the storage folder; it hands the version file, progress, the finished download,
// success and errors to the main thread through a message queue under a lock, which the manager's
// pump (a per-frame update on the shared Scheduler) drains one message a frame. Key-value writes,
// search-path changes and delegate calls happen only in the pump.
//
// Lifetime: the owner keeps the manager from the check until its success or error report and may
// destroy it inside that report or inside the check's answer. Destroying it earlier cancels a
// fetch or a download in progress (the worker stops at its next piece and is joined) and drops the
// reports not yet made.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "game/lobby/PackArchive.hpp"

namespace stage {
struct HttpRequest;
}  // namespace stage

namespace velmora {

class AssetsManagerDelegateProtocol {
 public:
  virtual ~AssetsManagerDelegateProtocol() = default;
  // The check or the download failed; code is one of AssetsManager::ErrorCode.
  virtual void onError(int errorCode) = 0;
  // The download has reached percent (0..100).
  virtual void onProgress(int percent) = 0;
  // The new version is installed.
  virtual void onSuccess() = 0;
};

class AssetsManager {
 public:
  enum ErrorCode {
    // The temporary package file cannot be created.
    errorCreateFile = 0,
    // The version file or the package cannot be fetched.
    errorNetwork = 1,
    // The installed version is current.
    errorNoNewVersion = 2,
    // The package cannot be extracted.
    errorUncompress = 3,
  };

  // The bound on fetching the version file, in seconds, and on downloading the package.
  static constexpr long kVersionFileTimeoutSeconds = 20;
  static constexpr long kPackageTimeoutSeconds = 600;
  // A version file holds a short decimal number; a longer answer is refused.
  static constexpr std::size_t kMaxVersionFileBytes = 256;
  static constexpr std::size_t kMaxPackageBytes = 256u << 20;
  // A fetch that stays below this speed for this long is given up (a server that trickles).
  static constexpr long kLowSpeedBytesPerSecond = 1024;
  static constexpr long kLowSpeedSeconds = 20;
  // The file a download is written to until it is complete: getPackagePath() + this.
  static constexpr const char* kPartialSuffix = ".part";

  // Stores the addresses and the folder (a trailing "/" is added when missing) and starts the pump.
  AssetsManager(std::string packageUrl, std::string versionFileUrl, std::string storagePath);
  ~AssetsManager();
  AssetsManager(const AssetsManager&) = delete;
  AssetsManager& operator=(const AssetsManager&) = delete;

  // Not owned; must outlive the manager or be reset before it goes.
  void setDelegate(AssetsManagerDelegateProtocol* delegate) { delegate_ = delegate; }
  // The connection time-out in seconds (0: the HTTP library's own).
  void setConnectionTimeout(unsigned seconds) { connectionTimeout_ = seconds; }
  [[nodiscard]] unsigned getConnectionTimeout() const { return connectionTimeout_; }
  // The key of the installed version ("ver-wm-3-cur") and of the offered version of a finished
  // download ("ver-wm-3-srv").
  void setKeyOfVersion(std::string key) { keyOfVersion_ = std::move(key); }
  void setKeyOfDownloadedVersion(std::string key) { keyOfDownloadedVersion_ = std::move(key); }
  // The pack's own folder inside the storage folder: every entry of the package must lie below it.
  // Empty: anywhere below the storage folder.
  void setPackageFolder(std::string folder) { packageFolder_ = std::move(folder); }
  // Bounds of the version file fetch and of the extraction (tests make them small).
  void setVersionFileTimeout(long seconds) { versionFileTimeout_ = seconds; }
  void setPackLimits(const PackLimits& limits) { limits_ = limits; }
  // The speed floor of the fetches (tests make the window short); 0: none.
  void setLowSpeedLimit(long bytesPerSecond, long seconds) {
    lowSpeedBytesPerSecond_ = bytesPerSecond;
    lowSpeedSeconds_ = seconds;
  }

  // Starts the check: the version file is fetched on the worker, and this returns at once. When the
  // answer has come (in the pump, on the main thread) it is compared with the installed version and
  // then is called with true when the server offers a newer version; otherwise the error report is
  // queued first and then is called with false. Returns false, and then is never called, when no
  // check can be made (no version file address, no HTTP library, a check or download under way):
  // nothing is reported then.
  bool checkUpdate(std::function<void(bool newer)> then = {});
  // Checks again and starts the download on the worker when the check finds a newer version;
  // nothing while a check or a download is under way.
  void update();

  // The installed version (key of the installed version); deleteVersion() empties it.
  [[nodiscard]] std::string getVersion() const;
  void deleteVersion();

  [[nodiscard]] const std::string& getStoragePath() const { return storagePath_; }
  [[nodiscard]] const std::string& getPackageUrl() const { return packageUrl_; }
  [[nodiscard]] const std::string& getVersionFileUrl() const { return versionFileUrl_; }
  [[nodiscard]] const std::string& getServerVersion() const { return serverVersion_; }
  // Where the package is kept between its download and its extraction.
  [[nodiscard]] std::string getPackagePath() const;
  // True while the worker downloads or extracts.
  [[nodiscard]] bool isDownloading() const { return running_.load(); }
  // True from the start of a check until its answer has been taken up.
  [[nodiscard]] bool isChecking() const { return checking_; }
  // Messages waiting for the pump.
  [[nodiscard]] std::size_t pendingMessages() const;

  // Workers of all managers still running, fetching a version file or a package (the headless host
  // waits for them between frames).
  [[nodiscard]] static int runningWorkers();

  // Removes the downloads a stopped process left unfinished in a storage folder (the partial
  // package files). A package that was downloaded completely stays, so that its extraction can
  // resume. Returns how many were removed.
  static int removeIncompleteDownloads(const std::string& storagePath);

 private:
  enum class Kind { UpdateSucceeded = 0, RecordDownloadedVersion = 1, Progress = 2, Error = 3, VersionFetched = 4 };
  struct Message {
    Kind kind;
    int value = 0;            // the percentage, the error code, or the HTTP status of the version file
    std::string version{};    // the server version of the download, or the version file's text
    std::string error{};      // why the version file could not be fetched (empty: it was)
  };
  // What the worker works with: copies taken on the main thread when it starts.
  struct Job {
    std::string packageUrl;
    std::string packagePath;
    std::string storagePath;
    std::string packageFolder;
    std::string serverVersion;
    std::string downloadedVersion;
    unsigned connectionTimeout = 0;
    long lowSpeedBytesPerSecond = 0;
    long lowSpeedSeconds = 0;
    PackLimits limits;
  };

  void post(Message message);
  void pump();
  void work(const Job& job);
  void finishWorker();
  void reportError(ErrorCode code);
  void startThread(std::function<void()> body);
  void fetchVersion(const stage::HttpRequest& request);
  // The rest of the check once the version file has come: true when the server's is newer.
  bool compareVersions(const Message& fetched);
  void startDownload();

  std::string storagePath_;
  std::string packageUrl_;
  std::string versionFileUrl_;
  std::string serverVersion_;
  std::string downloadedVersion_;
  std::string keyOfVersion_;
  std::string keyOfDownloadedVersion_;
  std::string packageFolder_;
  unsigned connectionTimeout_ = 0;
  long versionFileTimeout_ = kVersionFileTimeoutSeconds;
  long lowSpeedBytesPerSecond_ = kLowSpeedBytesPerSecond;
  long lowSpeedSeconds_ = kLowSpeedSeconds;
  bool checking_ = false;
  std::function<void(bool)> checked_;  // what the check under way calls with its outcome
  PackLimits limits_;
  AssetsManagerDelegateProtocol* delegate_ = nullptr;

  std::thread worker_;
  std::atomic<bool> running_{false};
  std::atomic<bool> cancel_{false};
  mutable std::mutex mutex_;
  std::deque<Message> messages_;
};

}  // namespace velmora
