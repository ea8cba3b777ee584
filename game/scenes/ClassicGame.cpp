/*
 * Supplies the overlays, effects and scene changes that classic game scenes have in common, as
 * free functions that keep no state between calls. The effects are started and then left alone:
 * their nodes run timed action sequences that end by removing them, so a caller has nothing to
 * clean up. Their positions are meant for a parent at the origin of the 960 x 640 area. Most
 * timings and places come from kLayout, while the fire columns and the random ranges of the coins
 * stand in the functions.
 */
#include "game/scenes/ClassicGame.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Actions.hpp"
#include "engine/core/Animation.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Ease.hpp"
#include "engine/core/Layer.hpp"
#include "engine/core/Transition.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/render/SpriteFrame.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/scenes/LobbyNavigation.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/ui/ShakeAction.hpp"
#include "game/util/Random.hpp"

namespace velmora::scenes {

using stage::Vec2;

namespace {

const stage::Color3B kWhite{255, 255, 255};

// Where the classic scenes' shared overlays sit and how long their motions take.
struct ClassicGameLayout {
  std::uint8_t shadeOpacity;    // the banner's shade, faded in
  float shadeSeconds;
  float bannerY;                // the free-spin banner flies in from the left, through the centre
  Vec2 bannerCentre;
  float bannerInSeconds;
  float bannerHoldSeconds;
  float bannerOutSeconds;
  float bannerRightEdge;        // it leaves past this edge, plus half its width
  Vec2 coinStart;               // the coins jump from here
  float coinStaggerSeconds;     // per coin
  float coinRestSeconds;        // on the floor before flying to the counter
  float coinFlySeconds;
  Vec2 coinCounter;             // the chip counter of the title bar
  float coinSoundDelaySeconds;
  float fireStaggerSeconds;     // per column
  float fireFrameSeconds;
  float fireInSeconds;
  float fireHoldSeconds;
  float fireOutSeconds;
  float redPulseSeconds;        // one half of a red pulse
  std::uint8_t redPulseOpacity;
  unsigned redPulses;
  float shakeSeconds;
  float shakeStrength;
  float roundFadeSeconds;       // the fade into a bonus round or back to the lobby
  Vec2 backgroundCentre;
};

constexpr ClassicGameLayout kLayout{
    .shadeOpacity = 150,
    .shadeSeconds = 0.3f,
    .bannerY = 320,
    .bannerCentre = {480, 320},
    .bannerInSeconds = 0.3f,
    .bannerHoldSeconds = 0.5f,
    .bannerOutSeconds = 0.3f,
    .bannerRightEdge = 960,
    .coinStart = {480, 100},
    .coinStaggerSeconds = 0.01f,
    .coinRestSeconds = 0.5f,
    .coinFlySeconds = 0.3f,
    .coinCounter = {188, 601.5f},
    .coinSoundDelaySeconds = 0.5f,
    .fireStaggerSeconds = 0.1f,
    .fireFrameSeconds = 0.03f,
    .fireInSeconds = 0.1f,
    .fireHoldSeconds = 2.5f,
    .fireOutSeconds = 0.5f,
    .redPulseSeconds = 0.2f,
    .redPulseOpacity = 200,
    .redPulses = 7,
    .shakeSeconds = 3,
    .shakeStrength = 3,
    .roundFadeSeconds = 0.5f,
    .backgroundCentre = {480, 320},
};

}  // namespace

// Made fully transparent, so a caller has to fade it in. The negative position cancels the offset
// of the 960 x 640 area, which lets the shade cover the whole window; under a parent placed
// elsewhere it would be displaced.
stage::Layer* makeShade(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const stage::Size win = stage::Director::shared().getWinSize();
  stage::LayerColor* shade = stage::LayerColor::create(stage::Color4B{r, g, b, 0}, win.width, win.height);
  shade->setPosition(-Util::offsetX(), -Util::offsetY());
  return shade;
}

// Shade and banner share one layer, so removing that layer clears everything at once. The banner
// is over after 0.3 + 0.5 + 0.3 = 1.1 seconds.
void showFreeSpinBanner(stage::Node* scene, int count) {
  stage::Layer* layer = stage::Layer::create();
  stage::Layer* shade = makeShade(0, 0, 0);
  layer->addChild(shade);
  shade->runAction(stage::FadeTo::create(kLayout.shadeSeconds, kLayout.shadeOpacity));
  layer->addChild(LayerDialog::create());
  scene->addChild(layer, 20);
  // Only a count of 7 has its own picture here; every other count shows the picture for 15.
  stage::Sprite* banner = Util::create(count == 7 ? "gfx/img_fs7.png" : "gfx/img_fs15.png");
  if (banner == nullptr) {
    // Without a banner no action would ever remove the layer, and the shade would stay over the
    // game.
    layer->removeFromParent();
    return;
  }
  const float w = banner->getContentSize().width;
  // Half the width is taken off because the position is the sprite's centre: a banner 400 wide
  // starts at x = -200, just out of view, and leaves at 960 + 200 = 1160.
  banner->setPosition(-w / 2, kLayout.bannerY);
  banner->setOpacity(0);
  layer->addChild(banner);
  banner->runAction(stage::act::seq(
      stage::act::spawn(stage::EaseBounceInOut::create(stage::MoveTo::create(kLayout.bannerInSeconds, kLayout.bannerCentre)),
                        stage::FadeIn::create(kLayout.bannerInSeconds)),
      stage::act::wait(kLayout.bannerHoldSeconds),
      stage::act::spawn(stage::EaseBackInOut::create(stage::MoveTo::create(kLayout.bannerOutSeconds, Vec2{kLayout.bannerRightEdge + w / 2, kLayout.bannerY})),
                        stage::FadeOut::create(kLayout.bannerOutSeconds)),
      stage::act::call([layer] { layer->removeFromParent(); })));
}

// Throws coins that bounce, rest and fly to the chip counter, and returns how many were thrown, or
// 0 without a batch. The last of 20 coins is gone after about 2.4 seconds at most.
int dropCoins(stage::Node* scene, stage::SpriteBatchNode* coinBatch, int64_t win, int64_t lineBet, int base) {
  if (coinBatch == nullptr) return 0;
  const int64_t total = 50 * lineBet;
  // A bet of zero gives a ratio of 0 instead of a division by zero, which leaves just the base
  // number of coins.
  const int64_t r = total > 0 ? win / total : 0;
  // With a line bet of 10, a win of 1700 and a base of 5, total is 500, r is 3 and 11 coins fall.
  // The cap of 20 is applied in 64 bits, so a huge win cannot overflow the int.
  const int coins = static_cast<int>(std::min<int64_t>(2 * r + base, 20));
  for (int k = 0; k < coins; ++k) {
    stage::Sprite* coin = stage::Sprite::createWithTexture(coinBatch->getTexture());
    coin->setPosition(kLayout.coinStart);
    coinBatch->addChild(coin);
    // Spreads the landing points around the middle of the area, from x = 280 up to just under 680.
    const float x = 2.0f * static_cast<float>(240 + Random::process().below(200) - 100);
    const float h = static_cast<float>(50 + Random::process().below(50));
    const float t = static_cast<float>(600 + Random::process().below(200)) / 1000.0f;
    const Vec2 landing{x, kLayout.coinStart.y};
    // Three jumps to the same landing point: the first travels there, the next two bounce on the
    // spot, each with half the height and half the time of the one before.
    coin->runAction(stage::act::seq(stage::act::wait(kLayout.coinStaggerSeconds * static_cast<float>(k)),
                                    stage::JumpTo::create(t, landing, 2 * h, 1),
                                    stage::JumpTo::create(t / 2, landing, h, 1),
                                    stage::JumpTo::create(t / 4, landing, h / 2, 1), stage::act::wait(kLayout.coinRestSeconds),
                                    stage::MoveTo::create(kLayout.coinFlySeconds, kLayout.coinCounter), stage::RemoveSelf::create()));
  }
  // Runs on the scene and not on a coin, so the sound plays once however many coins there are.
  scene->runAction(stage::act::seq(stage::act::wait(kLayout.coinSoundDelaySeconds), stage::act::call([] { Util::playEffect("sfx/coin_drop"); })));
  return coins;
}

// Three effects run side by side: five fire columns, the last gone after 0.4 + 3.1 = 3.5 seconds,
// a red pulse of 7 x 0.4 = 2.8 seconds, and a shake of 3 seconds. Both effectLayer and background
// may be null, which leaves out their part.
void fireSpinEffect(stage::Node* scene, stage::Layer* effectLayer, stage::Node* background) {
  // Frames 60 to 90 without 74: thirty pictures, 0.03 s each.
  std::vector<stage::DisplayFrame*> frames;
  for (int n = 60; n <= 90; ++n) {
    if (n == 74) continue;
    char file[32];
    std::snprintf(file, sizeof file, "gfx/ps2/%04d.png", n);
    stage::Texture* texture = stage::TextureCache::shared().addImage(file);
    // A picture that fails to load is skipped, which shortens the loop; with none loaded the
    // columns keep their still first picture.
    if (texture == nullptr) continue;
    const stage::Size size = texture->contentSize();
    frames.push_back(stage::SpriteFrame::create(texture, stage::Rect{0, 0, size.width, size.height}));
  }
  for (int i = 0; i < 5; ++i) {
    stage::Sprite* fire = Util::create("gfx/ps2/0060.png");
    if (fire == nullptr) continue;
    // The columns stand 139 apart, from x = 185.4 to 741.4.
    fire->setPosition(185.4f + 139.0f * static_cast<float>(i), 368);
    fire->setScale(1.8f);
    fire->setVisible(false);
    fire->setOpacity(0);
    fire->setBlendFunc(stage::BlendFunc::additive());
    scene->addChild(fire, 15);
    if (!frames.empty()) {
      fire->runAction(stage::act::forever(stage::Animate::create(stage::Animation::create(frames, kLayout.fireFrameSeconds))));
    }
    // Runs beside the endless animation above, which never finishes by itself; removing the sprite
    // at the end is what stops it. The sound is played once per column, 0.1 seconds apart.
    fire->runAction(stage::act::seq(stage::act::wait(kLayout.fireStaggerSeconds * static_cast<float>(i)),
                                    stage::act::call([] { Util::playEffect("sfx/fire_spin"); }), stage::Show::create(),
                                    stage::FadeTo::create(kLayout.fireInSeconds, 255), stage::act::wait(kLayout.fireHoldSeconds),
                                    stage::FadeTo::create(kLayout.fireOutSeconds, 0), stage::RemoveSelf::create()));
  }
  if (effectLayer != nullptr) {
    stage::Layer* red = makeShade(255, 0, 0);
    effectLayer->addChild(red);
    red->runAction(stage::act::seq(
        stage::act::repeat(stage::act::seq(stage::FadeTo::create(kLayout.redPulseSeconds, kLayout.redPulseOpacity),
                                           stage::FadeTo::create(kLayout.redPulseSeconds, 0)),
                           kLayout.redPulses),
        stage::RemoveSelf::create()));
  }
  if (background != nullptr) background->runAction(ShakeAction::create(kLayout.shakeSeconds, kLayout.shakeStrength));
}

// The round is pushed, not swapped in, so the game scene stays beneath it and comes back when the
// round is popped. The voice plays even when round is null.
void pushBonusRound(stage::Scene* round) {
  Util::playEffect("sfx/bonus_voice");
  if (round == nullptr) return;
  stage::Director::shared().pushScene(stage::TransitionFade::create(kLayout.roundFadeSeconds, round, kWhite));
}

// Replaces the game scene, so unlike a bonus round there is no way back to it. Without a lobby
// scene the game simply stays.
void leaveForLobby() {
  stage::Scene* lobby = LobbyNavigation::classicLobby();
  if (lobby == nullptr) return;
  stage::Director::shared().replaceScene(stage::TransitionFade::create(kLayout.roundFadeSeconds, lobby, kWhite));
}

// Type 7 has a picture of its own; type 3, for example, uses "gfx/img_lobby_bg3.png". Returns null
// when no sprite could be made, so callers have to check before adding it.
stage::Sprite* makeBackground(SM_TYPE type) {
  const std::string file =
      type == 7 ? std::string("gfx/img_slots_bg7.png") : "gfx/img_lobby_bg" + std::to_string(type) + ".png";
  stage::Sprite* background = Util::create(file);
  if (background == nullptr) return nullptr;
  background->setScale(Util::scale());
  background->setPosition(kLayout.backgroundCentre);
  return background;
}

stage::SpriteBatchNode* makeBatch(const std::string& picture) { return stage::SpriteBatchNode::create(picture); }

}  // namespace velmora::scenes
