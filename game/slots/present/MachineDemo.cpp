/*
 * Shows one reel machine with a spin button and a balance label. The button calls spin(), which
 * picks the classic or the extended request by the machine's presentation; update() then follows
 * the chips in the shared DataCenter. init() creates the machine before the controls, because the
 * button art, its position and the label text depend on that presentation.
 */
#include "game/slots/present/MachineDemo.hpp"

#include <string>

#include "engine/core/Menu.hpp"
#include "engine/core/MenuItem.hpp"
#include "engine/render/Sprite.hpp"
#include "game/account/DataCenter.hpp"
#include "game/slots/present/Presentation.hpp"
#include "game/slots/present/SlotMachineBase.hpp"
#include "game/util/UtilConversions.hpp"

namespace velmora::present {

MachineDemo* MachineDemo::create(std::string_view name, int64_t lineBet) {
  return stage::initAndAutorelease(new MachineDemo, name, lineBet);
}

stage::Scene* MachineDemo::scene(std::string_view name, int64_t lineBet) {
  MachineDemo* demo = create(name, lineBet);
  if (!demo) return nullptr;
  stage::Scene* s = stage::Scene::create();
  stage::LayerColor* area = stage::LayerColor::create(stage::Color4B{0, 0, 0, 0}, 960, 640);
  // The transparent layer carries the layout offset, so the demo inside can use plain 960 x 640
  // coordinates.
  area->setPosition(layoutOffset());
  area->addChild(demo);
  s->addChild(area);
  return s;
}

bool MachineDemo::init(std::string_view name, int64_t lineBet) {
  if (!stage::Layer::init()) return false;
  lineBet_ = lineBet;
  machine_ = createReelMachine(name);
  // An unknown name has to stop here, as the code below reads the machine's presentation.
  if (!machine_) return false;
  setContentSize({960, 640});
  // Added before the machine so that it lies behind it.
  addChild(stage::LayerColor::create(stage::Color4B{24, 28, 44, 255}, 960, 640));
  addChild(machine_);

  const bool classic = machine_->presentation().classic();
  stage::MenuItemSprite* button =
      classic ? stage::MenuItemSprite::create(stage::Sprite::create("gfx/btn_spin.png"),
                                              stage::Sprite::create("gfx/btn_spin_sel.png"), [this](stage::Ref*) { spin(); })
              : stage::MenuItemSprite::create(stage::Sprite::create("wm/gfx/btn_spin_nor.png"),
                                              stage::Sprite::create("wm/gfx/btn_spin_nor.png"), [this](stage::Ref*) { spin(); });
  button->setPosition(spinButtonPosition());
  stage::Menu* menu = stage::Menu::create(button);
  // With the menu at the origin, the button's position holds in the layer's own coordinates.
  menu->setPosition(0, 0);
  addChild(menu);

  balance_ = stage::SystemFontLabel::create("", "DejaVuSans-Bold.ttf", 24);
  balance_->setAnchorPoint({0, 0.5f});
  balance_->setPosition(40, 610);
  addChild(balance_);
  // Fills the label before the first scheduled update, so balance_ must exist by now. shownChips_
  // starts at -1, so even a balance of 0 counts as a change and is written.
  update(0);
  scheduleUpdate();
  return true;
}

stage::Vec2 MachineDemo::spinButtonPosition() const {
  return machine_->presentation().classic() ? stage::Vec2{869, 76.5f} : stage::Vec2{867.5f, 92.5f};
}

SpinCode MachineDemo::spin() {
  if (machine_->presentation().classic()) return machine_->spinClassic(lineBet_, false);
  return machine_->spinExtended(lineBet_, SpinType::Ordinary);
}

void MachineDemo::update(float) {
  const int64_t chips = DataCenter::sharedCenter()->getChips();
  // Skips formatting and setting the text while the balance stays the same.
  if (chips == shownChips_) return;
  shownChips_ = chips;
  balance_->setString(machine_->presentation().name + "   balance: " + UtilConversions::formatMoney2(chips));
}

}  // namespace velmora::present
