// ConnErrorDialog: the notice a loading scene shows when downloadable content could not be fetched
// and no earlier copy is installed. Its close and OK buttons both take the player back to a lobby at
// once (the classic lobby; ConnErrorDialogEx, the extended look, goes to the extended lobby). The
// panel drops in over a darkening screen; only its buttons take touches.
//
// The lobby scenes are made by the lobby's code, which installs them with setLobbyScene() at start
// (so that the dialogs need not know the lobbies). Created autoreleased; the loading scene adds it.
// Main thread only.
#pragma once

#include <functional>

#include "engine/core/Layer.hpp"

namespace stage {
class LayerColor;
class Scene;
}  // namespace stage

namespace velmora {

class ConnErrorDialog : public stage::Layer {
 public:
  // Makes the scene of the lobby the dialog leads to.
  using SceneMaker = std::function<stage::Scene*()>;
  // Installs the classic lobby's scene maker (none: the buttons only close the dialog, logged).
  static void setLobbyScene(SceneMaker maker);

  // kind is kept and changes nothing.
  static ConnErrorDialog* create(int kind);
  using stage::Layer::init;
  bool init(int kind);

  // Both buttons: the button sound, the lobby replaces the running scene, the dialog leaves.
  void menuClose(stage::Ref* sender);
  void menuOk(stage::Ref* sender);

  [[nodiscard]] int getKind() const { return kind; }
  [[nodiscard]] stage::LayerColor* getOverlay() const { return overlay_; }
  [[nodiscard]] stage::Layer* getContent() const { return content_; }

 protected:
  ConnErrorDialog() = default;
  // Pictures, places and the sound of one look.
  struct Look {
    const char* message;
    const char* close;
    const char* ok;
    const char* sound;
  };
  bool build(int kind, const Look& look);
  // The scene maker of this look.
  [[nodiscard]] virtual const SceneMaker& lobbyScene() const;

 private:
  void _leave();

  int kind = 0;
  const char* sound_ = "";
  bool leaving_ = false;
  stage::LayerColor* overlay_ = nullptr;
  stage::Layer* content_ = nullptr;
};

class ConnErrorDialogEx : public ConnErrorDialog {
 public:
  // Installs the extended lobby's scene maker.
  static void setLobbyScene(SceneMaker maker);

  static ConnErrorDialogEx* create(int kind);
  using ConnErrorDialog::init;
  bool init(int kind);

 protected:
  ConnErrorDialogEx() = default;
  [[nodiscard]] const SceneMaker& lobbyScene() const override;
};

}  // namespace velmora
