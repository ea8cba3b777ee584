#include "game/ui/GoodKnowLayer.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Menu.hpp"
#include "engine/render/Sprite.hpp"
#include "game/util/Util.hpp"

namespace velmora {

GoodKnowLayer* GoodKnowLayer::create(int type) { return stage::initAndAutorelease(new GoodKnowLayer, type); }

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
  bg->setPosition(474, 332.5f);
  bg->setScale(0.7f);
  addChild(bg);
  const std::string title = titleFor(type);
  if (!title.empty()) {
    Sprite* picture = Sprite::create(title);
    picture->setPosition(482.5f, 364);
    addChild(picture);
  }
  Menu* menu = Menu::create();
  menu->setPosition(0, 0);
  MenuItemSprite* close = Util::cretaeMenuItem(this, "gfx/btn_close_dialog.png", &GoodKnowLayer::menuClose);
  close->setPosition(679.5f, 479);
  menu->addChild(close);
  addChild(menu);

  LayerDialog* barrier = LayerDialog::create();
  barrier->delegate = this;
  barrier->addAllow(menu);
  addChild(barrier);

  setScale(0);
  runAction(Sequence::create(ScaleTo::create(0.15f, 1.1f), ScaleTo::create(0.1f, 1.0f)));
  return true;
}

void GoodKnowLayer::menuClose(stage::Ref*) {
  Util::playEffect("sfx/button");
  onNoTouches();
}

void GoodKnowLayer::onNoTouches() {
  using namespace stage;
  if (closing_) return;
  closing_ = true;
  stopAllActions();
  runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.15f, 0.0f), RemoveSelf::create()));
}

}  // namespace velmora
