/*
 * Builds the frame around a lobby: title bar, bonus button with countdown, flying coins, and the
 * way to the neighbouring lobbies. The bonus runs as a loop: _updateBonus ticks until the interval
 * since the stored collection time has passed, then enables the button and unschedules itself;
 * menuBonus pays the chips, stores the new time and schedules the tick again. prevLoading and
 * nextLoading step the number from typeofLobby and replace the scene with that lobby's loading
 * scene. init must come first, since the bonus methods use the widgets it creates.
 */
#include "game/lobby/Lobby.hpp"

#include <cstdio>

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transition.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/lobby/LoadingFactory.hpp"
#include "game/ui/GoodKnowLayer.hpp"
#include "game/ui/RateDialog.hpp"
#include "game/ui/TitleBar.hpp"
#include "game/util/Random.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

// Where the common frame's parts sit (960 x 640 coordinates; the offsets move the bottom corners to
// the screen's) and how long its motions take (seconds).
struct LobbyLayout {
  stage::Vec2 invite;        // minus the vertical offset
  float inviteTurnSeconds;   // one full turn about the vertical axis,
  float inviteRestSeconds;   // then still, forever
  stage::Vec2 bonus;         // plus the horizontal offset, minus the vertical one
  float countdownScale;
  float countdownTick;       // seconds between two countdown steps
  stage::Vec2 coinsTo;       // the chip counter of the title bar, plus the vertical offset
  float coinScale;
  float coinSeconds;         // one coin's flight
  float coinGap;             // between two coins' starts, plus a random part up to
  float coinGapSpread;
  stage::Vec2 coinSwing;     // the flight's control points: start and end moved by (-x, y) and (x, y)
  float lobbyFadeSeconds;    // the fade through black to the next lobby's loading scene
};
constexpr LobbyLayout kLayout{
    .invite = {94.5f, 88},
    .inviteTurnSeconds = 2,
    .inviteRestSeconds = 5,
    .bonus = {849.5f, 30.5f},
    .countdownScale = 0.5f,
    .countdownTick = 1.0f,
    .coinsTo = {188, 601.5f},
    .coinScale = 0.5f,
    .coinSeconds = 0.8f,
    .coinGap = 0.2f,
    .coinGapSpread = 0.1f,
    .coinSwing = {100, 200},
    .lobbyFadeSeconds = 0.1f,
};

}  // namespace

bool Lobby::init() {
  using namespace stage;
  if (!Layer::init()) return false;
  const float ox = Util::offsetX();
  const float oy = Util::offsetY();
  setKeypadEnabled(true);

  DataCenter* center = DataCenter::sharedCenter();
  if (center->newInstallerBonusTypes.empty()) NativeBridge::shared().send("showCBADs", {{"cb", "lobby"}});

  titleBar = TitleBar::create(TitleBar::kLobby);
  titleBar->setPosition(0, oy);
  addChild(titleBar, 100);

  coinBatch = SpriteBatchNode::create("gfx/img_coin.png");
  addChild(coinBatch, 100);
  menu = Menu::create();
  // With the menu at the origin its items' positions are lobby coordinates, so menuBonus can take
  // the bonus button's position as the coins' start.
  menu->setPosition(0, 0);
  addChild(menu, 100);

  inviteButton = Util::cretaeMenuItem(this, "gfx/btn_invite.png", &Lobby::menuInvite);
  inviteButton->setPosition(kLayout.invite.x, kLayout.invite.y - oy);
  inviteButton->runAction(RepeatForever::create(Sequence::create(
      OrbitCamera::create(kLayout.inviteTurnSeconds, 1, 0, 0, 360, 0, 0), DelayTime::create(kLayout.inviteRestSeconds))));
  inviteButton->setVisible(false);
  menu->addChild(inviteButton);

  bonusButton = MenuItemSprite::create(Sprite::create("gfx/btn_bonus.png"), Sprite::create("gfx/btn_bonus.png"),
                                       Sprite::create("gfx/btn_bonus_dis.png"), menuCallback(this, &Lobby::menuBonus));
  bonusButton->setPosition(ox + kLayout.bonus.x, kLayout.bonus.y - oy);
  menu->addChild(bonusButton);
  const Size buttonSize = bonusButton->getContentSize();
  bonusPicture = Sprite::create("gfx/img_bonus.png");
  bonusPicture->setPosition(buttonSize.width / 2, buttonSize.height / 2);
  bonusPicture->setVisible(false);
  bonusButton->addChild(bonusPicture, 1);
  countdown = BitmapFontLabel::create("00:00:00", "gfx/zeusfont.fnt");
  countdown->setScale(kLayout.countdownScale);
  countdown->setPosition(buttonSize.width / 2, buttonSize.height / 2);
  bonusButton->addChild(countdown, 1);
  // The button stays disabled, showing 00:00:00, until the first tick of _updateBonus has compared
  // the times.
  bonusButton->setEnabled(false);

  schedule(&Lobby::_updateBonus, kLayout.countdownTick);

  KeyValueStore& store = KeyValueStore::shared();
  // The dialog appears from a counter of 6 on while rate_bool is unset or false; z-order 101 puts
  // it above the title bar and menu at 100.
  if (store.getInt("rate_counter", 0) > 5 && !store.getBool("rate_bool", false)) addChild(RateDialog::create(), 101);
  return true;
}

void Lobby::onExit() {
  Util::stopBackMusic();
  Layer::onExit();
}

void Lobby::keyBackClicked() { stage::Director::shared().end(); }

// The literal 0 before the hours assumes fewer than ten of them: 3725 seconds gives 01:02:05,
// while 36000 would give 010:00:00. Negative input counts as zero.
std::string Lobby::countdownText(int64_t remaining) {
  if (remaining < 0) remaining = 0;
  char text[64];
  std::snprintf(text, sizeof text, "0%lld:%02lld:%02lld", static_cast<long long>(remaining / 3600),
                static_cast<long long>(remaining % 3600 / 60), static_cast<long long>(remaining % 60));
  return text;
}

void Lobby::_updateBonus(float) {
  bonusButton->setEnabled(false);
  const int64_t collected = DataCenter::sharedCenter()->getDaliyBonusTime();
  const int64_t elapsed = Util::getREALTIME() - collected;
  // A stored time of 0 counts as never collected, so the bonus is ready at once. A stored time
  // ahead of the clock makes elapsed negative, and the countdown then shows more than the full
  // interval.
  if (collected == 0 || elapsed >= kBonusInterval) {
    bonusButton->setEnabled(true);
    countdown->setVisible(false);
    bonusPicture->setVisible(true);
    unschedule(&Lobby::_updateBonus);
    return;
  }
  countdown->setString(countdownText(kBonusInterval - elapsed));
  countdown->setVisible(true);
  bonusPicture->setVisible(false);
}

void Lobby::menuBonus(stage::Ref*) {
  using namespace stage;
  Util::playEffect("sfx/button");
  // Disabled before the payout so that another tap cannot collect again; _updateBonus enables it
  // once the newly stored time is old enough.
  bonusButton->setEnabled(false);
  NativeBridge::shared().send("postNotification", {{"notify", "3600"}});
  DataCenter* center = DataCenter::sharedCenter();
  center->addChips(center->getDailyBonus());
  center->setDaliyBonusTime(Util::getREALTIME());
  schedule(&Lobby::_updateBonus, kLayout.countdownTick);
  titleBar->updateUserInfo();

  // Drops coins of an earlier collection that are still flying.
  coinBatch->removeAllChildren();
  const Vec2 start = bonusButton->getPosition();
  const Vec2 end{kLayout.coinsTo.x, kLayout.coinsTo.y + Util::offsetY()};
  Random& rng = Random::process();
  float wait = 0;
  for (int i = 0; i < kFlyingCoins; ++i) {
    if (i > 0) {
      // The waits add up, so the coins leave one after another: the first at 0, and a draw of
      // 1073741824, half of 2147483648, adds 0.2 + 0.05 = 0.25 seconds before the next.
      wait += kLayout.coinGap + kLayout.coinGapSpread * static_cast<float>(static_cast<double>(rng.draw()) / 2147483648.0);
    }
    // Sprites in a batch node must share its texture, so the coin takes the batch's own.
    Sprite* coin = Sprite::createWithTexture(coinBatch->getTexture());
    coin->setPosition(start);
    coin->setScale(kLayout.coinScale);
    // Hidden until its wait ends, when Show reveals it; RemoveSelf takes it out of the batch after
    // the flight.
    coin->setVisible(false);
    coinBatch->addChild(coin);
    const Vec2 swing = kLayout.coinSwing;
    // With zero offsets the coins leave (849.5, 30.5), are pulled towards (749.5, 230.5) and (288,
    // 801.5), and end at (188, 601.5), so they reach the chip counter from above.
    BezierConfig path{{start.x - swing.x, start.y + swing.y}, {end.x + swing.x, end.y + swing.y}, end};
    coin->runAction(Sequence::create(DelayTime::create(wait), Show::create(), BezierTo::create(kLayout.coinSeconds, path),
                                     RemoveSelf::create()));
  }
  Util::playEffect("sfx/fly_coin");
}

void Lobby::menuInvite(stage::Ref*) { Util::playEffect("sfx/button"); }

void Lobby::menuSlots(stage::Ref*) {}

void Lobby::displayGoodKnow(int n) { addChild(GoodKnowLayer::create(n), 100); }

void Lobby::prevLoading(stage::Ref*) {
  Util::playEffect("sfx/button");
  const int lobby = typeofLobby();
  if (lobby == 1) {
    stage::log("first lobby");
    return;
  }
  _goLobby(lobby - 1);
}

void Lobby::nextLoading(stage::Ref*) {
  Util::playEffect("sfx/button");
  const int lobby = typeofLobby();
  // 2 is the highest lobby number; a further lobby needs this bound raised and a case in
  // LoadingFactory::create.
  if (lobby == 2) {
    stage::log("last lobby");
    return;
  }
  _goLobby(lobby + 1);
}

void Lobby::_goLobby(int k) {
  stage::Scene* loading = LoadingFactory::create(k);
  // The factory has already logged the unknown number; the current lobby stays on screen.
  if (loading == nullptr) return;
  stage::Director::shared().replaceScene(stage::TransitionFade::create(kLayout.lobbyFadeSeconds, loading, stage::Color3B{0, 0, 0}));
}

// PLACEHOLDER: the classic machines' game scenes are not built yet; each machine type opens the
// placeholder game scene of its number until its own scene lands.
template <int Type>
stage::Scene* LobbyOfMachine<Type>::getGame() {
  // A maker installed with setClassicGames takes precedence over the placeholder.
  return LoadingFactory::classicGame(Type);
}

// The body of getGame is in this file, so a machine type needs its instantiation here for other
// files to link against it.
template class LobbyOfMachine<1>;
template class LobbyOfMachine<2>;
template class LobbyOfMachine<3>;
template class LobbyOfMachine<4>;
template class LobbyOfMachine<5>;
template class LobbyOfMachine<6>;
template class LobbyOfMachine<7>;

}  // namespace velmora
