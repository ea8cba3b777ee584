/*
 * Assembles the notice from a background, an optional title, a close button and a touch barrier,
 * and animates the whole layer by its scale. The barrier offers touches to the menu and reports
 * unclaimed ones to onNoTouches(). The close button ends there too, so both ways of closing share
 * one path.
 */
#include "game/ui/GoodKnowLayer.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Menu.hpp"
#include "engine/render/Sprite.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

// Where the notice's parts sit (960 x 640 coordinates); it pops in and out as every classic dialog
// (kDialogPop).
struct GoodKnowLayout {
  stage::Vec2 background;
  float backgroundScale;
  stage::Vec2 title;
  stage::Vec2 close;
};
constexpr GoodKnowLayout kLayout{
    .background = {474, 332.5f},
    .backgroundScale = 0.7f,
    .title = {482.5f, 364},
    .close = {679.5f, 479},
};

}  // namespace

GoodKnowLayer* GoodKnowLayer::create(int type) { return stage::initAndAutorelease(new GoodKnowLayer, type); }

// Types 2 to 7 map to the pictures numbered (type - 1) * 10, so 4 gives 30. Any other type gives
// an empty string and not null, because init() builds a std::string from the result.
const char* GoodKnowLayer::titleFor(int type) {
  switch (type) {
    case 2: return "gfx/img_know_title10.png";
    case 3: return "gfx/img_know_title20.png";
    case 4: return "gfx/img_know_title30.png";
    case 5: return "gfx/img_know_title40.png";
    case 6: return "gfx/img_know_title50.png";
    case 7: return "gfx/img_know_title60.png";
    default: return "";
  }
}

bool GoodKnowLayer::init(int type) {
  using namespace stage;
  if (!Layer::init()) return false;
  lockedType = type;
  setContentSize({960, 640});  // pops about the middle of the 960 x 640 area

  Sprite* bg = Sprite::create("gfx/img_dialog_bg.png");
  bg->setPosition(kLayout.background);
  bg->setScale(kLayout.backgroundScale);
  addChild(bg);
  const std::string title = titleFor(type);
  if (!title.empty()) {
    Sprite* picture = Sprite::create(title);
    picture->setPosition(kLayout.title);
    addChild(picture);
  }
  Menu* menu = Menu::create();
  menu->setPosition(0, 0);
  MenuItemSprite* close = Util::cretaeMenuItem(this, "gfx/btn_close_dialog.png", &GoodKnowLayer::menuClose);
  close->setPosition(kLayout.close);
  menu->addChild(close);
  addChild(menu);

  LayerDialog* barrier = LayerDialog::create();
  barrier->delegate = this;
  // The barrier takes touches ahead of the menus and swallows them, so without this entry the
  // close button would get none.
  barrier->addAllow(menu);
  addChild(barrier);

  // Starts invisible and grows to 1.1 and back to 1, in 0.25 s altogether.
  setScale(0);
  const auto& in = kDialogPop.in;
  runAction(Sequence::create(ScaleTo::create(in[0].seconds, in[0].scale), ScaleTo::create(in[1].seconds, in[1].scale)));
  return true;
}

void GoodKnowLayer::menuClose(stage::Ref*) {
  Util::playEffect("sfx/button");
  onNoTouches();
}

void GoodKnowLayer::onNoTouches() {
  using namespace stage;
  // The barrier stays in place during the 0.25 s pop-out and can report more taps; the flag keeps
  // them from restarting the animation and putting off the removal.
  if (closing_) return;
  closing_ = true;
  // Ends a pop-in that is still running, which would otherwise change the scale at the same time
  // as the pop-out.
  stopAllActions();
  const auto& out = kDialogPop.out;
  runAction(Sequence::create(ScaleTo::create(out[0].seconds, out[0].scale), ScaleTo::create(out[1].seconds, out[1].scale),
                             RemoveSelf::create()));
}

}  // namespace velmora
