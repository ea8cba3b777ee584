// Numbers the machines write on pictures stay on the plates those pictures carry for them, at the
// longest values the game can show: Zeus' jackpot pools (in the game and on its bonus board) and the
// experience count on every machine's experience symbol at the largest bet.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "SceneTestSupport.hpp"
#include "engine/core/Director.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/SpriteFrameCache.hpp"
#include "game/bonus/BonusScene.hpp"
#include "game/scenes/GameZeus.hpp"
#include "game/slots/present/Presentation.hpp"
#include "game/slots/present/SlotItem.hpp"

namespace velmora::scenestest {
namespace {

using namespace stage;

// A label's box in its parent's space, and the digits' ink in it: the middle 48 of the 70-high
// line of the game's bitmap fonts ("gfx/zeusfont.fnt"; titan and fnt12 leave less below, so the
// share is the larger one of them).
struct Ink {
  Rect box;
  float height;
};
Ink inkOf(const BitmapFontLabel* label) {
  const Rect box = label->getBoundingBox();
  return {box, box.size.height * 48 / 70};
}

void expectOnPlate(const Ink& ink, const Rect& plate, float scale, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_GE(ink.box.minX(), plate.minX());
  EXPECT_LE(ink.box.maxX(), plate.maxX());
  EXPECT_GE(ink.box.midY() - ink.height / 2, plate.minY());
  EXPECT_LE(ink.box.midY() + ink.height / 2, plate.maxY());
  // Digits a player still reads: at least 9 points high on the screen.
  EXPECT_GE(ink.height * scale, 9.0f);
}

// The plates of the jackpot frame "img_jackpot_bg.png" at (57.5, 358): 100 by 28 under each pool.
const Rect kMegaPlate{{6.5f, 423}, {100, 28}};
const Rect kMidiPlate{{6.5f, 353}, {100, 28}};
const Rect kMiniPlate{{6.5f, 283}, {100, 28}};

class NumberPlates : public SceneTest {
 protected:
  // Every pool at the largest value the account holds.
  void fillPools() {
    constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
    center().addJackpotMega(kMost - center().getJackpotMega());
    center().addJackpotMidi(kMost - center().getJackpotMidi());
    center().addJackpotMini(kMost - center().getJackpotMini());
  }
};

TEST_F(NumberPlates, ZeusJackpotPoolsStayOnTheirPlatesAtTheLargestPools) {
  fillPools();
  auto* zeus = open<slotszeus::GameZeus>(slotszeus::GameZeus::scene());
  ASSERT_EQ(zeus->megaLabel->getString(), "922337203685477632.0");  // as "%.1f" prints the pool / 10
  expectOnPlate(inkOf(zeus->megaLabel), kMegaPlate, 1, "mega");
  expectOnPlate(inkOf(zeus->midiLabel), kMidiPlate, 1, "midi");
  expectOnPlate(inkOf(zeus->miniLabel), kMiniPlate, 1, "mini");
}

TEST_F(NumberPlates, TheBonusBoardKeepsThePoolsOnTheirPlates) {
  fillPools();
  open<slotszeus::GameZeus>(slotszeus::GameZeus::scene());
  Scene* board = BonusScene::scene(10000);
  ASSERT_NE(board, nullptr);
  Director::shared().pushScene(board);
  advance(0.1);
  // The three pool labels of the board stand at x 56.5.
  std::vector<const BitmapFontLabel*> pools;
  std::function<void(Node*)> walk = [&](Node* node) {
    for (Node* child : node->getChildren()) {
      if (auto* label = dynamic_cast<BitmapFontLabel*>(child); label != nullptr && label->getPositionX() == 56.5f) {
        pools.push_back(label);
      }
      walk(child);
    }
  };
  walk(running());
  ASSERT_EQ(pools.size(), 3u);
  for (const BitmapFontLabel* label : pools) {
    const float y = label->getPositionY();
    const Rect& plate = y > 400 ? kMegaPlate : (y > 330 ? kMidiPlate : kMiniPlate);
    expectOnPlate(inkOf(label), plate, 1, label->getString());
  }
}

TEST_F(NumberPlates, ExperienceCountsStayOnTheirSymbolsPlateAtTheLargestBet) {
  // The largest bet brings the most experience a spin: 100000, shown ten times over.
  center().setExpBonus(10000);
  ASSERT_EQ(center().getExpBonus(), 100000);
  // Machines 3 and 4 of the extended generation bring their symbols in their packs; their symbols
  // are drawn as those of machines 1 and 2.
  for (const char* name : {"slotsaethra", "slotszeus", "slotshera", "slotsares", "slots5", "slots6", "slots7",
                           "slots1", "slots2"}) {
    SCOPED_TRACE(name);
    const present::Presentation* p = present::findPresentation(name);
    ASSERT_NE(p, nullptr);
    if (p->expSymbol == 0) continue;
    SpriteFrameCache::shared().addSpriteFramesWithFile(p->symbolSheet);
    present::SlotItem* item = present::SlotItem::create(*p, slotmath::Symbol{p->expSymbol, slotmath::SYMBOL_NORMAL});
    ASSERT_NE(item, nullptr);
    item->retain();
    const auto* label = dynamic_cast<const BitmapFontLabel*>(item->getChildByTag(present::SlotItem::kExpLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "1000000");
    // The plate the symbol's picture carries: 0.82 of its width by 0.31 of its height, centred at
    // 0.67 of the height from the bottom.
    const Size size = item->getContentSize();
    ASSERT_GT(size.width, 0);
    const Rect plate{{size.width * 0.09f, size.height * (0.67f - 0.155f)}, {size.width * 0.82f, size.height * 0.31f}};
    expectOnPlate(inkOf(label), plate, item->getScale(), name);
    item->release();
  }
}

}  // namespace
}  // namespace velmora::scenestest
