/*
 * Turns a prize code into one centred child picture whose size becomes the sprite's own, and
 * prints the amount on it when the code is not a jackpot.
 */
#include "game/bonus/BonusSprite.hpp"

#include "engine/render/BitmapFontLabel.hpp"
#include "game/util/Util.hpp"

namespace velmora {

BonusSprite* BonusSprite::create(int64_t code, int32_t lineBet) {
  return stage::initAndAutorelease(new BonusSprite, code, lineBet);
}

bool BonusSprite::init(int64_t prizeCode, int32_t bet) {
  if (!Sprite::init()) return false;
  code = prizeCode;
  lineBet = bet;
  const char* name = "gfx/img_paper.png";
  if (code == kMegaCode) name = "gfx/img_mega_jackpot.png";
  if (code == kMidiCode) name = "gfx/img_midi_jackpot.png";
  if (code == kMiniCode) name = "gfx/img_mini_jackpot.png";
  picture_ = Util::create(name);
  if (picture_ == nullptr) return false;
  const stage::Size size = picture_->getContentSize();
  setContentSize(size);
  picture_->setPosition(size.width / 2, size.height / 2);
  addChild(picture_);
  // The paper reads code times line bet, so code 40 at a line bet of 5 prints 200. Jackpot codes
  // skip the block and label_ stays null.
  if (code != kMegaCode && code != kMidiCode && code != kMiniCode) {
    label_ = stage::BitmapFontLabel::create(Util::int2Str(code * lineBet), "gfx/zeusfont.fnt");
    label_->setColor({0, 0, 0});
    label_->setScale(0.6f);
    label_->setPosition(size.width / 2, size.height / 2);
    picture_->addChild(label_);
  }
  return true;
}

}  // namespace velmora
