// The loading scenes: before a lobby or an extended machine is shown, its sounds and pictures are
// preloaded so the next screen appears without stalls. LobbyLoading is the common layer (the
// loading picture, then the asynchronous loads, then onComplete); LoadingTitan, LoadingDeath and
// LoadingGame say what to load and where to go. LoadingDeathEx and LoadingGameEx are the entries
// that first bring the downloadable content up to date.
//
// Each loading layer lives in its own scene until its onComplete replaces it; the back key ends the
// application. Every picture reports (a missing one as the texture cache's placeholder), so a
// loading scene always completes. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layer.hpp"
#include "game/lobby/PackLoading.hpp"

namespace stage {
class Scene;
class Texture;
}  // namespace stage

namespace velmora {

class LobbyLoading : public stage::Layer {
 public:
  bool init() override;
  ~LobbyLoading() override;

  // The sounds to preload (names without extension).
  [[nodiscard]] virtual std::vector<std::string> sfx() const { return {}; }
  // The pictures to load.
  [[nodiscard]] virtual std::vector<std::string> gfx() const { return {}; }
  // Every picture has reported: go on.
  virtual void onComplete(float dt);
  // One picture has reported.
  virtual void onAsyncImg(stage::Texture* texture);
  // Starts the preloads (0.3 s after the layer is built).
  virtual void async(float dt);

  void keyBackClicked() override;

  [[nodiscard]] std::size_t loadedCount() const { return count_; }
  [[nodiscard]] const std::vector<std::string>& pictures() const { return pictures_; }

 protected:
  LobbyLoading() = default;

 private:
  std::vector<std::string> pictures_;
  std::size_t count_ = 0;
  // False once the layer is gone, so a late picture report is dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Loads the classic lobby.
class LoadingTitan : public LobbyLoading {
 public:
  static LoadingTitan* create() { return stage::initAndAutorelease(new LoadingTitan); }
  static stage::Scene* scene();
  [[nodiscard]] std::vector<std::string> sfx() const override;
  [[nodiscard]] std::vector<std::string> gfx() const override;
  void onComplete(float dt) override;

 protected:
  LoadingTitan() = default;
};

// Loads the extended lobby.
class LoadingDeath : public LobbyLoading {
 public:
  static LoadingDeath* create() { return stage::initAndAutorelease(new LoadingDeath); }
  [[nodiscard]] std::vector<std::string> sfx() const override;
  [[nodiscard]] std::vector<std::string> gfx() const override;
  void onComplete(float dt) override;

 protected:
  LoadingDeath() = default;
};

// The way into the extended lobby: the check of the extended lobby's pack (number 2), then the
// loads of LoadingDeath. Without the pack and without a way to fetch it, the connection error
// dialog leads back to the classic lobby.
class LoadingDeathEx : public LoadingDeath, public PackLoading {
 public:
  // The number of the extended lobby's pack.
  static constexpr int kPack = 2;

  static LoadingDeathEx* create() { return stage::initAndAutorelease(new LoadingDeathEx); }
  static stage::Scene* scene();
  bool init() override;
  // The pack check instead of the plain preload.
  void async(float dt) override;

 protected:
  LoadingDeathEx() : PackLoading("LoadingDeathEx") {}
  void startPreload() override;
  void showConnError() override;
};

// Loads extended machine n (1..4).
class LoadingGame : public LobbyLoading {
 public:
  // A LoadingGameEx for n above 2 (content download first), else a LoadingGame.
  static LoadingGame* create(int n);
  static stage::Scene* scene(int n);
  using LobbyLoading::init;
  virtual bool init(int n);
  [[nodiscard]] std::vector<std::string> gfx() const override;
  void onComplete(float dt) override;
  [[nodiscard]] int getMachine() const { return machine; }
  // True for the variant that downloads first.
  [[nodiscard]] virtual bool downloadsFirst() const { return false; }

 protected:
  LoadingGame() = default;
  int machine = 1;
};

// Extended machine n whose content comes as a downloadable pack (3, 4): the pack check, then the
// loads. Without the pack and without a way to fetch it, the connection error dialog leads back to
// the extended lobby.
class LoadingGameEx : public LoadingGame, public PackLoading {
 public:
  using LoadingGame::init;
  bool init(int n) override;
  // The pack check instead of the plain preload.
  void async(float dt) override;
  [[nodiscard]] bool downloadsFirst() const override { return true; }

 protected:
  friend class LoadingGame;
  LoadingGameEx() : PackLoading("GameLoadingEx") {}
  void startPreload() override;
  void showConnError() override;
};

}  // namespace velmora
