/*
 * Builds the demo's one screen from drawn pictures and looping engine actions, and ties it to the
 * app. create() runs initWithApp(), which puts the key-taking root layer into the scene and the
 * fixed layout area into that layer, then has buildContent() fill the area. Button taps go
 * straight to the app, and its text comes back through setStatus(). The app holds the scene only
 * between onEnter() and onExit().
 */
#include "game/app/DemoScene.hpp"

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Ease.hpp"
#include "engine/core/Menu.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SystemFontLabel.hpp"
#include "engine/render/Sprite.hpp"
#include "game/app/DemoApp.hpp"
#include "game/app/DemoPictures.hpp"

namespace velmora::app {

namespace {

using stage::Color3B;
using stage::Color4B;
using stage::Vec2;

// The demo's root layer: takes the back key. The backdrop colour outside the layout area is the
// Director's clear colour, so no full-screen fill is drawn for it.
class DemoRoot : public stage::Layer {
 public:
  static DemoRoot* create() { return stage::initAndAutorelease(new DemoRoot); }
  bool init() override {
    if (!Layer::init()) return false;
    // keyBackClicked() depends on this: the layer has to ask for key events.
    setKeypadEnabled(true);
    return true;
  }
  void keyBackClicked() override {
    stage::log("demo: back key, ending");
    stage::Director::shared().end();
  }

 protected:
  DemoRoot() = default;
};

// A button face: the picture with its caption on it.
stage::Node* buttonFace(const std::string& caption, Color3B colour, bool pressed) {
  auto* face = stage::Sprite::createWithTexture(demo::buttonPicture(180, 64, colour, pressed));
  auto* text = stage::SystemFontLabel::create(caption, "Arial Bold", 24);
  if (text != nullptr) {
    // The picture is 180 x 64, so (90, 32) is its middle; the pressed caption sits 2 points lower
    // and seems to sink with the button.
    text->setPosition(90, pressed ? 30 : 32);
    face->addChild(text);
  }
  return face;
}

// A fountain of additive sparks.
stage::ParticleSystem* sparkFountain() {
  stage::ParticleDefinition d;
  // At 120 sparks a second living 1.4 s on average, about 168 are alive at once, which fits under
  // 200. Raising the rate or the lifespan calls for a larger pool.
  d.maxParticles = 200;
  d.duration = -1;
  d.emissionRate = 120;
  d.angle = 90;
  d.angleVariance = 18;
  d.particleLifespan = 1.4f;
  d.particleLifespanVariance = 0.3f;
  d.startParticleSize = 22;
  d.startParticleSizeVariance = 6;
  d.finishParticleSize = 6;
  d.speed = 260;
  d.speedVariance = 50;
  // A spark of mean speed climbs for 260 / 300 = 0.87 s to about 113 points, then falls until its
  // life ends.
  d.gravityY = -300;
  d.sourcePositionVarianceX = 12;
  d.startColor = {1.0f, 0.75f, 0.25f, 1.0f};
  d.startColorVariance = {0.0f, 0.15f, 0.2f, 0.0f};
  // The zero alpha lets a spark fade out instead of vanishing at full brightness.
  d.finishColor = {1.0f, 0.25f, 0.1f, 0.0f};
  d.blendFuncSource = 770;
  d.blendFuncDestination = 1;
  auto* system = stage::ParticleSystem::createWithDefinition(d, demo::dotPicture(16));
  if (system != nullptr) system->setSeed(20261223);
  return system;
}

}  // namespace

// Autoreleases the scene only once it is fully set up; after a failure nothing else holds it, so
// it is deleted here. Whoever wants to keep the result must retain it or hand it to an owner.
DemoScene* DemoScene::create(DemoApp* app) {
  auto* scene = new DemoScene;
  if (scene->initWithApp(app)) {
    scene->autorelease();
    return scene;
  }
  delete scene;
  return nullptr;
}

bool DemoScene::initWithApp(DemoApp* app) {
  if (!Scene::init()) return false;
  app_ = app;
  stage::Director::shared().setClearColor(Color4B{16, 22, 44, 255});
  auto* root = DemoRoot::create();
  if (root == nullptr) return false;
  addChild(root);

  // The 960 x 640 layout area, centred in the design resolution.
  const stage::Size win = stage::Director::shared().getWinSize();
  auto* area = stage::LayerColor::create(Color4B{30, 42, 82, 255}, 960, 640);
  if (area == nullptr) return false;
  // Half of the spare space goes on each side: a design resolution of 1160 x 640 puts the area at
  // (100, 0).
  area->setPosition((win.width - 960) / 2, (win.height - 640) / 2);
  root->addChild(area);
  buildContent(area);
  return true;
}

// Positions are relative to the area, not the window. The z orders stack the content: coins and
// card 1, sparks and travelling coin 2, labels 3, menu 4. A label, coin or card that cannot be
// made is left out and the rest still appears.
void DemoScene::buildContent(stage::Node* area) {
  auto* title = stage::SystemFontLabel::create("Velmora engine demo", "Arial Bold", 44);
  if (title != nullptr) {
    title->setPosition(480, 590);
    title->setColor(Color3B{250, 220, 120});
    area->addChild(title, 3);
  }
  auto* status = stage::SystemFontLabel::create("Tap a button (Esc ends)", "Arial", 24);
  if (status != nullptr) {
    status->setPosition(480, 540);
    area->addChild(status, 3);
    // Kept without ownership: the label belongs to the area. It stays null if the label failed,
    // which setStatus() checks for.
    status_ = status;
  }

  // The menu: buy through the sandbox store, ask for an advertisement.
  DemoApp* app = app_;
  // The callbacks capture the app pointer and not the scene, relying on the app outliving both.
  // Each state gets its own face, since a node can have only one parent.
  auto* buy = stage::MenuItemSprite::create(buttonFace("Buy chips", Color3B{60, 170, 90}, false),
                                            buttonFace("Buy chips", Color3B{60, 170, 90}, true),
                                            [app](stage::Ref*) { app->buyChips(); });
  auto* ad = stage::MenuItemSprite::create(buttonFace("Show ad", Color3B{70, 110, 200}, false),
                                           buttonFace("Show ad", Color3B{70, 110, 200}, true),
                                           [app](stage::Ref*) { app->showAdvert(); });
  if (buy != nullptr && ad != nullptr) {
    // demoSessionScript() taps these two positions, so moving a button means changing that script
    // too.
    buy->setPosition(380, 70);
    ad->setPosition(580, 70);
    area->addChild(stage::Menu::create(buy, ad), 4);
  }

  auto* sparks = sparkFountain();
  if (sparks != nullptr) {
    sparks->setPosition(700, 250);
    area->addChild(sparks, 2);
  }

  // A row of coins along the bottom: each runs a different action.
  const Color3B gold{236, 180, 48};
  struct CoinSpec {
    float x;
    Color3B face;
  };
  const CoinSpec coins[] = {{120, gold}, {240, {200, 200, 210}}, {360, {220, 120, 60}}, {600, gold}, {720, {120, 200, 120}}, {840, gold}};
  // Counts only the coins that were made, so a skipped coin passes its action on to the next one.
  int index = 0;
  for (const auto& c : coins) {
    auto* coin = stage::Sprite::createWithTexture(demo::coinPicture(36, c.face));
    if (coin == nullptr) continue;
    coin->setPosition(c.x, 150);
    area->addChild(coin, 1);
    switch (index++) {
      case 0:
        // A full turn ends at the starting angle, so the repeat shows no jump.
        coin->runAction(stage::RepeatForever::create(stage::RotateBy::create(2.0f, 360)));
        break;
      case 1:
        // With a zero offset the coin hops 60 points high and lands where it began.
        coin->runAction(stage::RepeatForever::create(stage::JumpBy::create(1.2f, Vec2{0, 0}, 60, 1)));
        break;
      case 2:
        coin->runAction(stage::RepeatForever::create(stage::Sequence::create(
            stage::EaseSineInOut::create(stage::ScaleTo::create(0.6f, 1.3f)),
            stage::EaseSineInOut::create(stage::ScaleTo::create(0.6f, 1.0f)))));
        break;
      case 3:
        coin->runAction(stage::RepeatForever::create(stage::Sequence::create(
            stage::FadeTo::create(0.8f, 60), stage::FadeTo::create(0.8f, 255))));
        break;
      case 4:
        // The two moves cancel out, from y 150 to 110 and back; otherwise the coin would drift a
        // little further with each round.
        coin->runAction(stage::RepeatForever::create(stage::Sequence::create(
            stage::EaseBounceOut::create(stage::MoveBy::create(0.9f, Vec2{0, -40})),
            stage::MoveBy::create(0.5f, Vec2{0, 40}))));
        break;
      default:
        // Tint multiplies the picture's colours, so ending on white brings back the coin's own
        // face.
        coin->runAction(stage::RepeatForever::create(stage::Sequence::create(
            stage::TintTo::create(0.7f, 255, 90, 90), stage::TintTo::create(0.7f, 255, 255, 255))));
        break;
    }
  }

  // A card turning about its vertical axis.
  if (auto* card = stage::Sprite::createWithTexture(demo::cardPicture(120, 170, Color3B{200, 40, 60}))) {
    card->setPosition(230, 390);
    area->addChild(card, 1);
    // One full turn in 1.5 s and a rest of 0.5 s make a cycle of 2 s.
    card->runAction(stage::RepeatForever::create(stage::Sequence::create(
      stage::OrbitCamera::create(1.5f, 1, 0, 0, 360, 0, 0), stage::DelayTime::create(0.5f))));
  }

  // A coin travelling on a curve back and forth across the middle.
  stage::BezierConfig curve;
  // These points count from the coin's start at (330, 330). The path rises about 46 points, dips
  // as far below, and ends at (690, 330); the straight move of -360 then returns it for the next
  // round.
  curve.controlPoint1 = Vec2{120, 160};
  curve.controlPoint2 = Vec2{240, -160};
  curve.endPosition = Vec2{360, 0};
  if (auto* traveller = stage::Sprite::createWithTexture(demo::coinPicture(22, gold))) {
    traveller->setPosition(330, 330);
    area->addChild(traveller, 2);
    traveller->runAction(stage::RepeatForever::create(stage::Sequence::create(
        stage::BezierBy::create(1.6f, curve), stage::MoveBy::create(0.8f, Vec2{-360, 0}))));
  }
}

void DemoScene::setStatus(const std::string& text) {
  stage::log("demo: %s", text.c_str());
  if (status_ != nullptr) status_->setString(text);
}

// The app learns of the scene only after the base class has entered it; onExit() goes in the
// reverse order, so the app lets go before the scene is taken down.
void DemoScene::onEnter() {
  Scene::onEnter();
  if (app_) app_->attach(this);
}

void DemoScene::onExit() {
  if (app_) app_->attach(nullptr);
  Scene::onExit();
}

}  // namespace velmora::app
