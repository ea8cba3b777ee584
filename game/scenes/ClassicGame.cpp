#include "game/scenes/ClassicGame.hpp"

#include <algorithm>
#include <cstdio>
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

}  // namespace

stage::Layer* makeShade(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const stage::Size win = stage::Director::shared().getWinSize();
  stage::LayerColor* shade = stage::LayerColor::create(stage::Color4B{r, g, b, 0}, win.width, win.height);
  shade->setPosition(-Util::offsetX(), -Util::offsetY());
  return shade;
}

void showFreeSpinBanner(stage::Node* scene, int count) {
  stage::Layer* layer = stage::Layer::create();
  stage::Layer* shade = makeShade(0, 0, 0);
  layer->addChild(shade);
  shade->runAction(stage::FadeTo::create(0.3f, 150));
  layer->addChild(LayerDialog::create());
  scene->addChild(layer, 20);
  stage::Sprite* banner = Util::create(count == 7 ? "gfx/img_fs7.png" : "gfx/img_fs15.png");
  if (banner == nullptr) {
    layer->removeFromParent();
    return;
  }
  const float w = banner->getContentSize().width;
  banner->setPosition(-w / 2, 320);
  banner->setOpacity(0);
  layer->addChild(banner);
  banner->runAction(stage::act::seq(
      stage::act::spawn(stage::EaseBounceInOut::create(stage::MoveTo::create(0.3f, Vec2{480, 320})),
                        stage::FadeIn::create(0.3f)),
      stage::act::wait(0.5f),
      stage::act::spawn(stage::EaseBackInOut::create(stage::MoveTo::create(0.3f, Vec2{960 + w / 2, 320})),
                        stage::FadeOut::create(0.3f)),
      stage::act::call([layer] { layer->removeFromParent(); })));
}

int dropCoins(stage::Node* scene, stage::SpriteBatchNode* coinBatch, int64_t win, int64_t lineBet, int base) {
  if (coinBatch == nullptr) return 0;
  const int64_t total = 50 * lineBet;
  const int64_t r = total > 0 ? win / total : 0;
  const int coins = static_cast<int>(std::min<int64_t>(2 * r + base, 20));
  for (int k = 0; k < coins; ++k) {
    stage::Sprite* coin = stage::Sprite::createWithTexture(coinBatch->getTexture());
    coin->setPosition(480, 100);
    coinBatch->addChild(coin);
    const float x = 2.0f * static_cast<float>(240 + Random::process().below(200) - 100);
    const float h = static_cast<float>(50 + Random::process().below(50));
    const float t = static_cast<float>(600 + Random::process().below(200)) / 1000.0f;
    const Vec2 landing{x, 100};
    coin->runAction(stage::act::seq(stage::act::wait(0.01f * static_cast<float>(k)),
                                    stage::JumpTo::create(t, landing, 2 * h, 1),
                                    stage::JumpTo::create(t / 2, landing, h, 1),
                                    stage::JumpTo::create(t / 4, landing, h / 2, 1), stage::act::wait(0.5f),
                                    stage::MoveTo::create(0.3f, Vec2{188, 601.5f}), stage::RemoveSelf::create()));
  }
  scene->runAction(stage::act::seq(stage::act::wait(0.5f), stage::act::call([] { Util::playEffect("sfx/coin_drop"); })));
  return coins;
}

void fireSpinEffect(stage::Node* scene, stage::Layer* effectLayer, stage::Node* background) {
  // Frames 60 to 90 without 74: thirty pictures, 0.03 s each.
  std::vector<stage::DisplayFrame*> frames;
  for (int n = 60; n <= 90; ++n) {
    if (n == 74) continue;
    char file[32];
    std::snprintf(file, sizeof file, "gfx/ps2/%04d.png", n);
    stage::Texture* texture = stage::TextureCache::shared().addImage(file);
    if (texture == nullptr) continue;
    const stage::Size size = texture->contentSize();
    frames.push_back(stage::SpriteFrame::create(texture, stage::Rect{0, 0, size.width, size.height}));
  }
  for (int i = 0; i < 5; ++i) {
    stage::Sprite* fire = Util::create("gfx/ps2/0060.png");
    if (fire == nullptr) continue;
    fire->setPosition(185.4f + 139.0f * static_cast<float>(i), 368);
    fire->setScale(1.8f);
    fire->setVisible(false);
    fire->setOpacity(0);
    fire->setBlendFunc(stage::BlendFunc::additive());
    scene->addChild(fire, 15);
    if (!frames.empty()) {
      fire->runAction(stage::act::forever(stage::Animate::create(stage::Animation::create(frames, 0.03f))));
    }
    fire->runAction(stage::act::seq(stage::act::wait(0.1f * static_cast<float>(i)),
                                    stage::act::call([] { Util::playEffect("sfx/fire_spin"); }), stage::Show::create(),
                                    stage::FadeTo::create(0.1f, 255), stage::act::wait(2.5f),
                                    stage::FadeTo::create(0.5f, 0), stage::RemoveSelf::create()));
  }
  if (effectLayer != nullptr) {
    stage::Layer* red = makeShade(255, 0, 0);
    effectLayer->addChild(red);
    red->runAction(stage::act::seq(
        stage::act::repeat(stage::act::seq(stage::FadeTo::create(0.2f, 200), stage::FadeTo::create(0.2f, 0)), 7),
        stage::RemoveSelf::create()));
  }
  if (background != nullptr) background->runAction(ShakeAction::create(3, 3));
}

void pushBonusRound(stage::Scene* round) {
  Util::playEffect("sfx/bonus_voice");
  if (round == nullptr) return;
  stage::Director::shared().pushScene(stage::TransitionFade::create(0.5f, round, kWhite));
}

void leaveForLobby() {
  stage::Scene* lobby = LobbyNavigation::classicLobby();
  if (lobby == nullptr) return;
  stage::Director::shared().replaceScene(stage::TransitionFade::create(0.5f, lobby, kWhite));
}

stage::Sprite* makeBackground(SM_TYPE type) {
  const std::string file =
      type == 7 ? std::string("gfx/img_slots_bg7.png") : "gfx/img_lobby_bg" + std::to_string(type) + ".png";
  stage::Sprite* background = Util::create(file);
  if (background == nullptr) return nullptr;
  background->setScale(Util::scale());
  background->setPosition(480, 320);
  return background;
}

stage::SpriteBatchNode* makeBatch(const std::string& picture) { return stage::SpriteBatchNode::create(picture); }

}  // namespace velmora::scenes
