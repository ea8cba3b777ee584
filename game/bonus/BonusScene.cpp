/*
 * Plays a round of breaking tiles until one break ends it and pays. scene() builds the layer and
 * setBet deals the board, which must happen before the first tap. A tap goes from menuPuzzle to
 * puzzleAtMenuItem, which draws the prize from the board and plays the burst. The ending break
 * also opens the remaining tiles for show, credits the prize and shows the paper, whose last step
 * pops the scene. The outcome is settled at the tap; everything after it is timed animation.
 */
#include "game/bonus/BonusScene.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Ease.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "game/account/DataCenter.hpp"
#include "game/bonus/BonusSprite.hpp"
#include "game/slots/present/BusterSprite.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Random.hpp"
#include "game/util/Util.hpp"

namespace velmora {

using namespace stage;

namespace {

// Where the jackpot board's parts sit (960 x 640 coordinates) and how its picks play (seconds).
struct BoardLayout {
  stage::Vec2 background;
  stage::Vec2 poolsFrame;
  float poolsX;
  float poolsY[3];  // mega, midi, mini
  stage::Vec2 firstTile;  // the top left tile; the others in columns right and rows down by
  stage::Vec2 tileStep;
  stage::Vec2 paper;
  float hammerRight;        // the hammer is placed right of the tapped tile
  float hammerSwingSeconds; // it swings back by the swing angle, forward by the hit angle,
  float hammerSwing;
  float hammerHitSeconds;
  float hammerHit;
  float hammerFadeSeconds;  // then fades
  // Equals the hammer's swing and hit together (0.3 + 0.2), so the tile bursts as the hammer
  // lands; change them together.
  float tapBreak;           // from the tap to the break of the tile
  float prizeFadeSeconds;   // the prize appears and pops while the tile bursts
  float prizePopScale;
  float prizePopSeconds;
  float prizeSettleSeconds;
  // Equals the prize's pop and settle (0.2 + 0.05), so the burst step ends when the prize is at
  // rest.
  float burstSeconds;
  float restAfter;          // the rest of the board opens this long after the ending break
  float paperAfter;         // the paper shows this long after it, grows in
  float paperGrowSeconds;
  float paperStay;          // and stays before the round goes back
};
constexpr BoardLayout kLayout{
    .background = {480, 320},
    .poolsFrame = {57.5f, 358},
    .poolsX = 56.5f,
    .poolsY = {437, 367, 297},
    .firstTile = {178.0f, 456.0f},
    .tileStep = {152.0f, 142.0f},
    .paper = {480, 320},
    .hammerRight = 80,
    .hammerSwingSeconds = 0.3f,
    .hammerSwing = -20,
    .hammerHitSeconds = 0.2f,
    .hammerHit = 16,
    .hammerFadeSeconds = 2,
    .tapBreak = 0.5f,
    .prizeFadeSeconds = 0.2f,
    .prizePopScale = 1.1f,
    .prizePopSeconds = 0.2f,
    .prizeSettleSeconds = 0.05f,
    .burstSeconds = 0.25f,
    .restAfter = 2,
    .paperAfter = 3,
    .paperGrowSeconds = 0.3f,
    .paperStay = 3,
};

// The pools are kept in tenths: 12345 is shown as 1234.5, and _pay credits 1234.
std::string jackpotText(int64_t pool) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(pool) / 10.0);
  return text;
}

}  // namespace

Scene* BonusScene::scene(int64_t bet) {
  Scene* scene = Scene::create();
  LayerColor* area = LayerColor::create({0, 0, 0, 0}, 960, 640);
  // The layer uses fixed 960 x 640 coordinates; only this area is shifted to fit the screen.
  area->setPosition(Util::offsetX(), Util::offsetY());
  scene->addChild(area);
  BonusScene* layer = BonusScene::create();
  layer->setBet(bet);
  area->addChild(layer);
  return scene;
}

BonusScene* BonusScene::create() { return initAndAutorelease(new BonusScene); }

bool BonusScene::init() {
  if (!Layer::init()) return false;
  Sprite* bg = Util::create("gfx/img_bonus_bg.png");
  bg->setPosition(kLayout.background);
  bg->setScale(Util::scale());
  addChild(bg);

  SpriteFrameCache::shared().addSpriteFramesWithFile("gfx/zeus_mis.plist");
  Sprite* frame = Util::create("img_jackpot_bg.png", true);
  // An empty sprite takes the place of a missing frame picture, so the board still opens.
  if (frame == nullptr) frame = Sprite::create();
  frame->setPosition(kLayout.poolsFrame);
  addChild(frame);
  DataCenter* center = DataCenter::sharedCenter();
  const int64_t pools[3] = {center->getJackpotMega(), center->getJackpotMidi(), center->getJackpotMini()};
  for (int k = 0; k < 3; ++k) {
    BitmapFontLabel* label = BitmapFontLabel::create(jackpotText(pools[k]), "gfx/zeusfont.fnt");
    // A pool too long for its plate (92 wide inside the frame) at scale 0.4 is drawn narrower,
    // down to half its width at full height, then smaller.
    const float width = label->getContentSize().width;
    // A label 300 wide gets 92 / 300 = 0.307 across and keeps 0.4 in height. Beyond 460 wide the
    // height shrinks too: 600 gives 0.153 by 0.307.
    const float fit = width > 0 ? std::min(0.4f, 92 / width) : 0.4f;
    label->setScale(fit, std::min(0.4f, fit * 2));
    label->setPosition(kLayout.poolsX, kLayout.poolsY[k]);
    addChild(label);
  }

  Menu* menu = Menu::create();
  menu->setPosition(0, 0);
  addChild(menu);
  tileBatch = SpriteBatchNode::create("gfx/img_puzzle.png");
  addChild(tileBatch);
  for (int i = 0; i < kColumns; ++i) {
    for (int j = 0; j < kRows; ++j) {
      // Column 2, row 1 is centred at 178 + 2 * 152 = 482 and 456 - 142 = 314.
      const Vec2 at{kLayout.firstTile.x + kLayout.tileStep.x * static_cast<float>(i),
                    kLayout.firstTile.y - kLayout.tileStep.y * static_cast<float>(j)};
      Sprite* tile = Sprite::createWithTexture(tileBatch->getTexture());
      tile->setPosition(at);
      tileBatch->addChild(tile);
      // The item has no picture of its own: it is a touch area as large as the tile sprite, which
      // it carries as its user object so that the break can hide it.
      MenuItem* item = MenuItem::create(menuCallback(this, &BonusScene::menuPuzzle));
      item->setContentSize(tile->getContentSize());
      item->setPosition(at);
      item->setUserObject(tile);
      menu->addChild(item);
      // Filled column by column, so tile (i, j) has index i * kRows + j; _openRestPuzzles opens
      // the tiles in this order.
      tiles.push_back(item);
    }
  }
  busterBatch = SpriteBatchNode::create("gfx/bust-new.png");
  addChild(busterBatch);
  return true;
}

int BonusScene::classFor(long draw1000) { return rules::ZeusBoard::classFor(draw1000); }

// Codes drawn by the rules go unchanged to BonusSprite, so both must number the jackpots alike.
static_assert(BonusSprite::kMegaCode == rules::ZeusBoard::kMegaCode && BonusSprite::kMidiCode == rules::ZeusBoard::kMidiCode &&
              BonusSprite::kMiniCode == rules::ZeusBoard::kMiniCode);

const char* BonusScene::className(int cls) {
  static const char* const names[kClasses] = {"chips40", "chips35", "chips15", "chips8", "chips2"};
  // Classes count from 1: class 1 is "chips40" and class 5 "chips2". Any other number gives an
  // empty name.
  return cls >= 1 && cls <= kClasses ? names[cls - 1] : "";
}

void BonusScene::setBet(int64_t bet) {
  lineBet = bet;
  board.deal(Random::process());
  for (int cls = 1; cls <= kClasses; ++cls) {
    // Only writes the class names to the log; the board is already dealt.
    for (int n = 0; n < 3; ++n) log("%s", className(cls));
  }
}

void BonusScene::menuPuzzle(Ref* sender) {
  auto* item = dynamic_cast<MenuItem*>(sender);
  if (item == nullptr) return;
  Util::playEffect("sfx/button");
  const Vec2 at = item->getPosition();
  Sprite* hammer = Util::create("gfx/img_hammer.png");
  hammer->setPosition(at.x + kLayout.hammerRight, at.y);
  addChild(hammer, 10);
  // The hammer is decoration and removes itself. The break below runs on its own delay and does
  // not wait for it.
  hammer->runAction(act::seq(EaseExponentialIn::create(RotateBy::create(kLayout.hammerSwingSeconds, kLayout.hammerSwing)),
                             RotateBy::create(kLayout.hammerHitSeconds, kLayout.hammerHit),
                             act::spawn(act::wait(kLayout.hammerFadeSeconds), FadeTo::create(kLayout.hammerFadeSeconds, 0)),
                             RemoveSelf::create()));
  puzzleAtMenuItem(item, kLayout.tapBreak);
}

void BonusScene::puzzleAtMenuItem(MenuItem* item, float delay) {
  // The tapped tile has no say in the prize: the board draws it now, and the item only tells where
  // to show it.
  const rules::ZeusBoard::Break pick = board.breakTile(Random::process());
  const int cls = pick.cls;
  if (pick.code == 0) return;  // cannot happen: the bonus ends when a class runs out
  const int64_t code = pick.code;
  puzzleAtMenuItem(item, code, delay);
  // The order matters. The tapped item is already disabled, so _openRestPuzzles skips it, and _pay
  // sets the amount that _showPaper prints. Counted from the ending tap, the rest starts to open
  // at 2.5 s and the paper grows at 3.5 s.
  if (pick.ends) {
    ended = true;
    log("%s, open all puzzles", className(cls));
    _openRestPuzzles(delay + kLayout.restAfter);
    _pay(code);
    _showPaper(delay);
  }
}

// Shows one break with a known code, for a tapped tile and for those opened at the end alike; it
// pays nothing.
void BonusScene::puzzleAtMenuItem(MenuItem* item, int64_t code, float delay) {
  // Disabling the item stops a second tap and also marks the tile as opened for _openRestPuzzles.
  item->setEnabled(false);
  // Stays until this tile's burst is over, 0.75 s after a tap (0.5 + 0.25).
  LayerDialog* barrier = LayerDialog::create();
  addChild(barrier);
  const Vec2 at = item->getPosition();
  BonusSprite* prize = BonusSprite::create(code, static_cast<int32_t>(lineBet));
  prize->setPosition(at);
  // The prize waits unseen at scale 0 and opacity 0 until the break, then stays on the board in
  // the tile's place.
  prize->setScale(0);
  prize->setOpacity(0);
  addChild(prize);
  auto* buster = present::BusterSprite::create();
  buster->setPosition(at);
  buster->setVisible(false);
  buster->withSound = true;
  addChild(buster);
  Node* tile = dynamic_cast<Node*>(item->getUserObject());
  // The steps run on the buster, so its own removal has to come last, after the barrier is gone.
  buster->runAction(act::seq(
      act::wait(delay), act::call([buster, tile] {
        buster->setVisible(true);
        if (tile != nullptr) tile->setVisible(false);
      }),
      act::spawn(act::call([buster, prize] {
                   buster->start();
                   prize->runAction(FadeTo::create(kLayout.prizeFadeSeconds, 255));
                   prize->runAction(act::seq(ScaleTo::create(kLayout.prizePopSeconds, kLayout.prizePopScale),
                                             ScaleTo::create(kLayout.prizeSettleSeconds, 1)));
                 }),
                 act::wait(kLayout.burstSeconds)),
      act::call([barrier] { barrier->removeFromParent(); }), RemoveSelf::create()));
}

void BonusScene::_openRestPuzzles(float delay) {
  // Gathers the codes still in the board's lists and deals them at random, each used once, to the
  // unopened tiles. This is only for show: none of these codes is paid.
  std::vector<int32_t> pool;
  for (const auto& list : board.lists) pool.insert(pool.end(), list.begin(), list.end());
  log("tmp size:%ld", static_cast<long>(pool.size()));
  for (std::size_t l = 0; l < tiles.size() && !pool.empty(); ++l) {
    MenuItem* tile = tiles[l];
    if (!tile->isEnabled()) continue;
    const std::size_t at = static_cast<std::size_t>(Random::process().draw()) % pool.size();
    const int64_t code = pool[at];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    // The delay follows the tile's index, not the count of opened ones, so tiles already broken
    // leave gaps. With a delay of 2.5, tile 5 bursts at 3.0 s.
    puzzleAtMenuItem(tile, code, delay + 0.1f * static_cast<float>(l));
  }
}

// Called for the ending break only, so earlier breaks earn nothing themselves. Each jackpot is
// read before it is reset, as the payout comes from the pool's value.
void BonusScene::_pay(int64_t code) {
  DataCenter* center = DataCenter::sharedCenter();
  switch (rules::zeusPrizeOf(static_cast<int32_t>(code))) {
    case rules::ZeusPrize::Mega:
      paid = center->getJackpotMega() / 10;
      center->addChips(paid);
      center->resetJackpotMega();
      break;
    case rules::ZeusPrize::Midi:
      paid = center->getJackpotMidi() / 10;
      center->addChips(paid);
      center->resetJackpotMidi();
      break;
    case rules::ZeusPrize::Mini:
      paid = center->getJackpotMini() / 10;
      center->addChips(paid);
      center->resetJackpotMini();
      break;
    case rules::ZeusPrize::LineBets:
      // Here the code is itself the multiple: code 15 at a line bet of 100 pays 1500.
      paid = code * lineBet;
      center->addChips(paid);
      break;
  }
}

void BonusScene::_showPaper(float delay) {
  Util::playEffect("sfx/congrats");
  Sprite* sheet = Util::create("gfx/img_paper_large.png");
  sheet->setPosition(kLayout.paper);
  sheet->setScale(0);
  const Size size = sheet->getContentSize();
  BitmapFontLabel* label = BitmapFontLabel::create("$" + Util::int2Str(paid), "gfx/zeusfont.fnt");
  label->setColor({0, 0, 0});
  label->setPosition(size.width / 2, size.height / 2);
  // As a child of the sheet, the label grows with it from scale 0.
  sheet->addChild(label);
  addChild(sheet, 100);
  paper = sheet;
  // After a tap the paper starts to grow at 3.5 s (0.5 + 3), is full size at 3.8 s and goes back
  // at 6.8 s.
  sheet->runAction(act::seq(act::wait(delay + kLayout.paperAfter), ScaleTo::create(kLayout.paperGrowSeconds, 1),
                            act::wait(kLayout.paperStay),
                            act::call([this] { menuBack(); })));
}

void BonusScene::menuBack() {
  Util::playEffect("sfx/button");
  // Returns to the scene below, which is still on the director's stack.
  Director::shared().popScene();
}

}  // namespace velmora
