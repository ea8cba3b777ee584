// Lobby: the common frame of both lobby screens — the title bar with the player's balances, the
// hourly bonus button with its countdown and coin flight, the rating offer, the advertisement
// request, the lobby-switching arrows' behaviour and the level notice. LobbyTitan and LobbyDeath
// build on it. The seven classic subclasses (LobbyAthena ... Lobby7) are never shown: each maps its
// machine type to that machine's game scene.
//
// A lobby lives in its scene until the scene is replaced; leaving it stops the background music.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Layer.hpp"

namespace stage {
class BitmapFontLabel;
class Menu;
class MenuItemSprite;
class Scene;
class Sprite;
class SpriteBatchNode;
}  // namespace stage

namespace velmora {

class TitleBar;

class Lobby : public stage::Layer {
 public:
  // Seconds between two hourly bonuses.
  static constexpr int64_t kBonusInterval = 3600;
  // The number of coins that fly to the chip counter on collection.
  static constexpr int kFlyingCoins = 10;

  bool init() override;
  void onExit() override;
  void keyBackClicked() override;

  // The classic machine type (0 in the base).
  [[nodiscard]] virtual int typeofSM() const { return 0; }
  // 0 base, 1 classic lobby, 2 extended lobby.
  [[nodiscard]] virtual int typeofLobby() const { return 0; }
  // A machine card's button.
  virtual void menuSlots(stage::Ref* sender);
  // The game scene of this lobby's machine (none in the base).
  [[nodiscard]] virtual stage::Scene* getGame() { return nullptr; }
  // Shows the level notice of machine n.
  virtual void displayGoodKnow(int n);
  // The arrows: the lobby before / after this one, through its loading scene.
  virtual void prevLoading(stage::Ref* sender);
  virtual void nextLoading(stage::Ref* sender);

  // The hourly bonus: the countdown step (every second while pending) and the collection.
  void _updateBonus(float dt);
  void menuBonus(stage::Ref* sender);
  void menuInvite(stage::Ref* sender);

  // The countdown text of a remaining time: "0" + hours + ":" + mm + ":" + ss.
  [[nodiscard]] static std::string countdownText(int64_t remaining);

  [[nodiscard]] TitleBar* getTitleBar() const { return titleBar; }
  [[nodiscard]] stage::MenuItemSprite* getBonusButton() const { return bonusButton; }
  [[nodiscard]] stage::Sprite* getBonusPicture() const { return bonusPicture; }
  [[nodiscard]] stage::BitmapFontLabel* getCountdown() const { return countdown; }
  [[nodiscard]] stage::SpriteBatchNode* getCoinBatch() const { return coinBatch; }
  [[nodiscard]] stage::MenuItemSprite* getInviteButton() const { return inviteButton; }

 protected:
  Lobby() = default;
  // Replaces the scene by lobby k's loading scene with a 0.1 s fade through black.
  void _goLobby(int k);

  TitleBar* titleBar = nullptr;
  stage::MenuItemSprite* bonusButton = nullptr;
  stage::Sprite* bonusPicture = nullptr;
  stage::BitmapFontLabel* countdown = nullptr;
  stage::SpriteBatchNode* coinBatch = nullptr;
  stage::Menu* menu = nullptr;
  stage::MenuItemSprite* inviteButton = nullptr;
};

// The machine-type lobbies: never initialised nor shown, only asked for their game scene.
template <int Type>
class LobbyOfMachine : public Lobby {
 public:
  // An uninitialised instance (autoreleased), as the scene factory uses it.
  static LobbyOfMachine* createBare() {
    auto* lobby = new LobbyOfMachine;
    lobby->autorelease();
    return lobby;
  }
  [[nodiscard]] int typeofSM() const override { return Type; }
  [[nodiscard]] stage::Scene* getGame() override;

 protected:
  LobbyOfMachine() = default;
};

using LobbyAthena = LobbyOfMachine<1>;
using LobbyZeus = LobbyOfMachine<2>;
using LobbyHera = LobbyOfMachine<3>;
using LobbyZhanshi = LobbyOfMachine<4>;
using LobbyArtemis = LobbyOfMachine<5>;
using Lobby6 = LobbyOfMachine<6>;
using Lobby7 = LobbyOfMachine<7>;

}  // namespace velmora
