// AssetsManager: the pack downloader. It asks the pack server for the version of one pack, and when
// the server offers a newer one than the installed one it downloads the package (a zip archive)
// into the storage folder on a worker thread, extracts it there, records the new version and puts
// the storage folder first on the resource search path.
//
// Threads: checkUpdate(), update() and every report run on the main thread. The worker touches only
// its own copies of the manager's settings and the files of the storage folder; it hands progress,
// the finished download, success and errors to the main thread through a message queue under a
// lock, which the manager's pump (a per-frame update on the shared Scheduler) drains one message a
// frame. Key-value writes, search-path changes and delegate calls happen only in the pump.
//
// Lifetime: the owner keeps the manager from the check until its success or error report and may
// destroy it inside that report. Destroying it earlier cancels a download in progress (the
// worker stops at its next piece and is joined) and drops the reports not yet made.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "game/lobby/PackArchive.hpp"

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

  // Fetches the version file and compares it with the installed version (synchronous). True when
  // the server offers a newer version; otherwise false, with an error report queued (none when
  // there is no version file address or no HTTP client).
  bool checkUpdate();
  // Starts the download on the worker when the check finds a newer version; nothing while a worker
  // is running.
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
  // True while the worker runs.
  [[nodiscard]] bool isDownloading() const { return running_.load(); }
  // Messages waiting for the pump.
  [[nodiscard]] std::size_t pendingMessages() const;

  // Workers of all managers still running (the headless host waits for them between frames).
  [[nodiscard]] static int runningWorkers();

 private:
  enum class Kind { UpdateSucceeded = 0, RecordDownloadedVersion = 1, Progress = 2, Error = 3 };
  struct Message {
    Kind kind;
    int value = 0;            // the percentage or the error code
    std::string version;      // the server version of the download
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
    PackLimits limits;
  };

  void post(Message message);
  void pump();
  void work(const Job& job);
  void finishWorker();
  void reportError(ErrorCode code);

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
  PackLimits limits_;
  AssetsManagerDelegateProtocol* delegate_ = nullptr;

  std::thread worker_;
  std::atomic<bool> running_{false};
  std::atomic<bool> cancel_{false};
  mutable std::mutex mutex_;
  std::deque<Message> messages_;
};

}  // namespace velmora
