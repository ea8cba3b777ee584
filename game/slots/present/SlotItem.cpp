#include "game/slots/present/SlotItem.hpp"

#include <string>

#include "engine/core/Actions.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/account/DataCenter.hpp"

namespace velmora::present {

SlotItem* SlotItem::create(const Presentation& presentation, slotmath::Symbol symbol) {
  return stage::initAndAutorelease(new SlotItem, presentation, symbol);
}

bool SlotItem::init(const Presentation& presentation, slotmath::Symbol newSymbol) {
  presentation_ = &presentation;
  symbol = slotmath::Symbol{0, slotmath::SYMBOL_NORMAL};
  setDirty(false);
  slot = -1;
  symbol = newSymbol;

  const std::string& frameName = presentation.frameFor(symbol.id);
  stage::SpriteFrame* frame = frameName.empty() ? nullptr : stage::SpriteFrameCache::shared().spriteFrameByName(frameName);
  if (!stage::Sprite::init()) return false;
  if (frame) {
    if (!initWithSpriteFrame(frame)) return false;
  } else {
    // No picture for this number (a fire cell, or a sheet that did not load): the visible
    // placeholder of a missing picture.
    setTexture(stage::TextureCache::shared().placeholder());
  }

  if (symbol.id == presentation.expSymbol) {
    inBatch = false;
    updateExp(DataCenter::sharedCenter()->getExpBonus());
    if (!presentation.classic()) setScale(presentation.expItemScale);
  } else {
    inBatch = true;
  }
  if (!presentation.classic()) {
    onTop = presentation.isTall(symbol.id);
    setAnchorPoint(presentation.anchorFor(symbol.id));
  }
  return true;
}

void SlotItem::updateExp(int64_t value) {
  removeChildByTag(kExpLabelTag);
  auto* label = stage::BitmapFontLabel::create(std::to_string(value * 10), presentation_->expFont);
  if (!label) return;
  const stage::Size size = getContentSize();
  label->setPosition(0.5f * size.width, 0.67f * size.height);
  // The count lies on the plate of the symbol's picture (centred there, 0.78 of the width inside
  // its rim): a long count is shrunk onto it, so it never spills onto the tile's rim or beyond.
  const float width = label->getContentSize().width;
  if (size.width > 0 && width > kExpPlateWidth * size.width) label->setScale(kExpPlateWidth * size.width / width);
  label->setTag(kExpLabelTag);
  addChild(label);
}

void SlotItem::jump(float delay, stage::Vec2 point, float duration) {
  runAction(stage::Sequence::create(stage::DelayTime::create(delay), stage::JumpTo::create(duration, point, 40, 1),
                                    stage::JumpTo::create(duration * 0.5f, point, 20, 1)));
}

void SlotItem::moveAndClean(float delay, stage::Vec2 point) {
  runAction(stage::Sequence::create(stage::DelayTime::create(delay), stage::MoveTo::create(0.3f, point),
                                    stage::RemoveSelf::create()));
}

}  // namespace velmora::present
