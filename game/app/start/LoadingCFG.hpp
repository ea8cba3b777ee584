// LoadingCFG: the first scene of the game. It shows the loading picture and runs the lost-coins
// query; when the query has found coins to restore it credits them and tells the player in a
// message box, and either way it then opens the classic lobby's loading scene. The back key ends
// the application. Lives in its scene until it replaces it. Main thread only.
#pragma once

#include <string>

#include "engine/core/Layer.hpp"
#include "engine/core/Ref.hpp"
#include "game/account/LostQuery.hpp"

namespace stage {
class Scene;
}

namespace velmora {

class LoadingCFG : public stage::Layer, public LostObserver {
 public:
  // The title of the message box of restored coins.
  static constexpr const char* kRestoredTitle = "Missing Coins added!";

  static LoadingCFG* create() { return stage::initAndAutorelease(new LoadingCFG); }
  // A new scene holding one LoadingCFG.
  static stage::Scene* scene();
  bool init() override;
  ~LoadingCFG() override;

  void onLostSuccess(UserInfo info) override;
  void onLostFail(std::string reason) override;
  void keyBackClicked() override;

  // The configuration document's address: the base address followed by LostQuery::kFileName.
  [[nodiscard]] static std::string configAddress();
  // The base address: the one set with setConfigBase(), else $VELMORA_CONFIG_BASE, else the
  // document the build generates (a file:// address).
  [[nodiscard]] static std::string configBase();
  static void setConfigBase(std::string base);
  // The message box text of restored amounts.
  [[nodiscard]] static std::string restoredText(const UserInfo& info);

  [[nodiscard]] LostQuery* getQuery() const { return query_.get(); }

 protected:
  LoadingCFG() = default;

 private:
  void _go();

  stage::RefPtr<LostQuery> query_;
  bool gone_ = false;
};

}  // namespace velmora
