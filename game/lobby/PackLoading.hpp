// The pack check of the loading scenes that bring downloadable content up to date first
// (LoadingDeathEx for the extended lobby's pack, LoadingGameEx for the packs of extended machines 3
// and 4): the pack's names and addresses, the pack server's base address, and the delegate side of
// the downloader — the percentage label, the search paths, and on failure either the installed
// copy or the connection error dialog. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "game/lobby/AssetsManager.hpp"

namespace stage {
class BitmapFontLabel;
class Node;
}  // namespace stage

namespace velmora {

// The names of one pack on the server, in the store and in the writable folder.
struct PackNames {
  std::string keyOfVersion;            // the installed version, "ver-wm-3-cur"
  std::string keyOfDownloadedVersion;  // the offered version of a finished download, "ver-wm-3-srv"
  std::string folder;                  // the pack's folder in the writable folder, "ass-wm-3"
  std::string versionFileUrl;          // base + "ver-wm-3-srv"
  std::string packageUrl;              // base + "ass-wm-3.zip"

  // The extended lobby's pack n (2) and the pack of extended machine n (3, 4) under a base address.
  [[nodiscard]] static PackNames lobby(int n, const std::string& base);
  [[nodiscard]] static PackNames machine(int n, const std::string& base);
};

// The pack server's base address: the store's "httpsrv" when it holds an accepted address (http,
// https, or a file:// address a local configuration document gave), else the default.
[[nodiscard]] std::string packServerBase();
// The default base: the one set with setDefaultPackServer(), else $VELMORA_PACK_SERVER, else the
// pack folder the build generates (a file:// address).
[[nodiscard]] std::string defaultPackServer();
void setDefaultPackServer(std::string base);

class PackLoading : public AssetsManagerDelegateProtocol {
 public:
  // The connection time-out of the downloads, in seconds.
  static constexpr unsigned kConnectionTimeout = 10;

  void onError(int errorCode) override;
  void onProgress(int percent) override;
  void onSuccess() override;

  [[nodiscard]] AssetsManager* getAssetsManager() const { return manager_.get(); }
  [[nodiscard]] stage::BitmapFontLabel* getProgressLabel() const { return progress_; }
  [[nodiscard]] const PackNames& getPackNames() const { return names_; }

 protected:
  // logName prefixes the report lines ("LoadingDeathEx", "GameLoadingEx").
  explicit PackLoading(const char* logName) : logName_(logName) {}
  ~PackLoading() override;

  // Adds the empty percentage label to the loading layer.
  void addProgressLabel(stage::Node* layer);
  // Starts the check of a pack and returns at once; the preload starts when it is done (or at once
  // when no check can be made).
  void startPackCheck(const PackNames& names);

  // The loading layer's own preload.
  virtual void startPreload() = 0;
  // Adds the connection error dialog of this scene's look.
  virtual void showConnError() = 0;

 private:
  // The check's answer: a newer version is downloaded.
  void onChecked(bool newer);
  // Starts the preload when nothing is under way and no report is waiting.
  void preloadUnlessReported();

  const char* logName_;
  PackNames names_;
  std::unique_ptr<AssetsManager> manager_;
  stage::BitmapFontLabel* progress_ = nullptr;
};

}  // namespace velmora
