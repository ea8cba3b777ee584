// The Athena egg column: value and kind pools by level, the fresh-install eggs, the moves of paid
// spins, and breaking eggs by the rows of the bonus symbols with one report per prize.
#include "game/bonus/BonusAthena.hpp"

#include <algorithm>
#include <cstdlib>

#include "BonusTestSupport.hpp"
#include "game/util/Util.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "game/ui/BMFontEx.hpp"

namespace velmora::bonustest {
namespace {

using namespace stage;
using slotmath::SlotCell;

// Keeps each report as an entry of its own, so a test can tell one report of a sum from two
// reports that add up to it.
struct Prizes : BonusAthenaDelegate {
  void bonusFreeSpin(int32_t count) override { spins.push_back(count); }
  void bonusAddCoins(int64_t coins) override { coins_.push_back(coins); }
  void bonusWild(std::vector<SlotCell>) override { ++wilds; }
  std::vector<int32_t> spins;
  std::vector<int64_t> coins_;
  int wilds = 0;
};

class EggTest : public BonusTest {
 protected:
  // The first call creates the column, connects the delegate and adds it to the game; later calls
  // return the same one. A test that wants a new column removes the old one from its parent and
  // sets column_ to null first.
  BonusAthena* column() {
    if (column_ == nullptr) {
      column_ = BonusAthena::create();
      column_->delegate = &prizes_;
      game_->addChild(column_);
    }
    return column_;
  }
  BonusAthena* column_ = nullptr;
  // The column holds the address of this member. Assigning Prizes{} to it clears the records and
  // leaves that address valid.
  Prizes prizes_;
};

TEST_F(EggTest, ChipValuesGrowWithTheLevelAndFreeSpinsFromLevelTen) {
  // The number of coin values does not simply rise with the level: it is 25 at level 5 and 20 at
  // level 10, while the largest goes from 4000 to 9000. The smallest stays 50.
  struct Case {
    int level;
    std::size_t chips;
    int32_t maxChips;
    std::size_t spins;
  } cases[] = {{1, 14, 900, 2}, {3, 14, 900, 2}, {5, 25, 4000, 2}, {10, 20, 9000, 6}, {19, 20, 9000, 6}, {25, 21, 25000, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    setLevel(c.level);
    const auto chips = Egg::allowedValues(Egg::kCoins);
    EXPECT_EQ(chips.size(), c.chips);
    EXPECT_EQ(*std::max_element(chips.begin(), chips.end()), c.maxChips);
    EXPECT_EQ(*std::min_element(chips.begin(), chips.end()), 50);
    EXPECT_EQ(Egg::allowedValues(Egg::kFreeSpins).size(), c.spins);
    // A kind stands in this list once per entry, so the counts act as weights: at level 1 there
    // are 14 coin, 2 free-spin and 10 mystery entries.
    const auto types = Egg::allTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), Egg::kMystery), 10);
    EXPECT_EQ(static_cast<std::size_t>(std::count(types.begin(), types.end(), Egg::kCoins)), c.chips);
    EXPECT_EQ(static_cast<std::size_t>(std::count(types.begin(), types.end(), Egg::kFreeSpins)), c.spins);
  }
  // A mystery egg carries just a 0, since its prize is drawn when it breaks. An unknown kind gives
  // an empty list.
  EXPECT_EQ(Egg::allowedValues(Egg::kMystery), std::vector<int32_t>{0});
  EXPECT_TRUE(Egg::allowedValues(7).empty());
}

TEST(EggPictures, NameTheirKindAndValue) {
  EXPECT_EQ((Egg{Egg::kCoins, -1, 0, 500}.texture()), "img_egg_500.png");
  EXPECT_EQ((Egg{Egg::kFreeSpins, -1, 0, 10}.texture()), "img_egg_fs10.png");
  EXPECT_EQ((Egg{Egg::kMystery, -1, 0, 0}.texture()), "img_egg_unkown.png");
}

TEST_F(EggTest, AFreshInstallDropsAnEggOnEachOfTheFirstFourPaidSpins) {
  setLevel(1);
  // One entry is used up per paid spin, from the front. A 1 gives a coin egg and a 2 a free-spin
  // egg; -1 still drops an egg, but without a log line and with its kind left open here.
  center().newInstallerBonusTypes = {-1, 1, -1, 2};
  for (int spin = 0; spin < 4; ++spin) column()->updateBonus();
  const auto& eggs = column()->getEggs();
  ASSERT_GE(eggs.size(), 4u);
  EXPECT_EQ(eggs[1].kind, Egg::kCoins);
  EXPECT_EQ(eggs[3].kind, Egg::kFreeSpins);
  // The list runs from oldest to newest, and each spin moves the older eggs on by one slot. After
  // four spins the first egg is in slot 3 and the newest in slot 0.
  EXPECT_EQ(eggs[0].slot, 3);
  EXPECT_EQ(eggs[3].slot, 0);
  for (const Egg& egg : eggs) {
    const auto values = Egg::allowedValues(egg.kind);
    EXPECT_NE(std::find(values.begin(), values.end(), egg.value), values.end()) << egg.texture();
  }
  EXPECT_EQ(logged(">> bonus type from new installer:1"), 1);
  EXPECT_EQ(logged(">> bonus type from new installer:2"), 1);
  EXPECT_EQ(logged(">> bonus type from new installer:-1"), 0);
  EXPECT_TRUE(center().newInstallerBonusTypes.empty());
}

TEST_F(EggTest, AnEggFallsOneSlotPerPaidSpinAndLeavesTheColumnOnTheFourth) {
  setLevel(3);
  // The first spin drops the scripted egg: 1 drop draw, 16 kind-pool insertions, the kind, the value.
  // The five spins after it draw once each and must drop nothing (a draw modulo 6 other than 1).
  const long seed = findSeed(24, [](const std::vector<long>& d) {
    // Draws 0 to 18 belong to the first spin (1 + 16 + 1 + 1 = 19), and draws 19 to 23 are the
    // drop draws of the five later spins, which makes 24 in all.
    return std::all_of(d.begin() + 19, d.end(), [](long v) { return v % 6 != 1; });
  });
  ::srand48(seed);
  // With a single scripted kind, the list is empty after the first spin and the later spins depend
  // on the random drop, which the seed rules out.
  center().newInstallerBonusTypes = {1};
  BonusAthena* eggs = column();
  eggs->updateBonus();
  ASSERT_EQ(eggs->getEggs().size(), 1u);
  // Slot -1 is the place an egg falls from before it reaches slot 0; its sprite starts there and
  // hops down.
  EXPECT_EQ(eggs->getEggs()[0].from, -1);
  Node* sprite = eggs->getEggBatch()->getChildByTag(BonusAthena::kEggTag);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getPosition(), BonusAthena::slotPoint(-1));
  advance(0.55);  // three hops: 0.3 + 0.15 + 0.075 s
  EXPECT_EQ(sprite->getPosition(), BonusAthena::slotPoint(0));
  EXPECT_EQ(played("sfx/ci_drop"), 1);
  for (int slot = 1; slot <= 3; ++slot) {
    eggs->updateBonus();
    ASSERT_EQ(eggs->getEggs().size(), 1u);
    EXPECT_EQ(eggs->getEggs()[0].slot, slot);
    EXPECT_EQ(eggs->getEggs()[0].from, slot - 1);
    advance(0.55);
    // The tag follows the slot, so the sprite has to be looked up again after each move: kEggTag +
    // 1 in slot 1, kEggTag + 2 in slot 2.
    Node* now = eggs->getEggBatch()->getChildByTag(BonusAthena::kEggTag + slot);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getPosition(), BonusAthena::slotPoint(slot));
  }
  eggs->updateBonus();  // out of the column: to slot 4, below the screen, and its sprite goes
  ASSERT_EQ(eggs->getEggs().size(), 1u);
  EXPECT_EQ(eggs->getEggs()[0].slot, 4);
  // Earlier landings have already played this sound, so the count is taken before the fall; an egg
  // that leaves the column must add none.
  const int drops = played("sfx/ci_drop");
  advance(0.55);
  EXPECT_EQ(played("sfx/ci_drop"), drops);
  EXPECT_EQ(eggs->getEggBatch()->getChildByTag(BonusAthena::kEggTag + 4), nullptr);
  for (int tag = 100; tag <= 103; ++tag) EXPECT_EQ(eggs->getEggBatch()->getChildByTag(tag), nullptr);
  eggs->updateBonus();  // removed from the list at the fifth update
  EXPECT_TRUE(eggs->getEggs().empty());
}

TEST_F(EggTest, BonusSymbolsInTwoRowsBreakBothEggsAndReportEachPrizeOnceSummed) {
  setLevel(3);
  struct Case {
    std::vector<int> kinds;  // scripted, oldest first: slots 2, 1, 0 after three spins
    bool coins, spins;
  } cases[] = {{{1, 2, 1}, true, false}, {{2, 1, 2}, false, true}, {{2, 2, 1}, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kinds[0] * 100 + c.kinds[1] * 10 + c.kinds[2]);
    prizes_ = Prizes{};
    // Each case needs an empty column, because eggs left from the case before would sit in the
    // slots checked here.
    if (column_ != nullptr) column_->removeFromParent();
    column_ = nullptr;
    center().newInstallerBonusTypes = c.kinds;
    for (int spin = 0; spin < 3; ++spin) column()->updateBonus();
    advance(0.6);
    ASSERT_EQ(column_->getEggs().size(), 3u);
    // These are copies, as onBonus takes the broken eggs out of the list and references into it
    // would no longer hold.
    const Egg top = column_->getEggs()[2];     // slot 0
    const Egg middle = column_->getEggs()[1];  // slot 1
    const Egg low = column_->getEggs()[0];     // slot 2
    ASSERT_EQ(top.slot, 0);
    ASSERT_EQ(low.slot, 2);
    int64_t coins = 0;
    int32_t spins = 0;
    // Eggs of the same kind are added up. For the kinds 2, 1, 2 both outer eggs hold free spins,
    // so coins stays 0 and spins is the sum of the two.
    for (const Egg& e : {top, low}) {
      if (e.kind == Egg::kCoins) coins += e.value;
      if (e.kind == Egg::kFreeSpins) spins += e.value;
    }
    const int64_t before = center().getChips();
    // The row of a cell names the slot to break, whatever its column is. Row 0 comes twice, but
    // its egg must pay once; slot 1 has no cell and keeps its egg.
    column_->onBonus({SlotCell{0, 1}, SlotCell{2, 3}, SlotCell{0, 4}});
    EXPECT_EQ(center().getChips(), before + coins);  // at once
    ASSERT_EQ(column_->getEggs().size(), 1u);
    EXPECT_EQ(column_->getEggs()[0].slot, middle.slot);
    EXPECT_EQ(logged("bonus cell, row:2, col:3"), 1);
    // The chips change inside onBonus, while the delegate has its report by the second frame after
    // it.
    frame();
    frame();
    EXPECT_EQ(prizes_.coins_, c.coins ? std::vector<int64_t>{coins} : std::vector<int64_t>{});
    if (c.coins) {
      EXPECT_TRUE(prizes_.spins.empty());
      // When both kinds are won, the free spins wait 4 s after the coins. Without coins they are
      // reported straight away, so this wait is skipped.
      advance(3.9);
      EXPECT_TRUE(prizes_.spins.empty());
      advance(0.2);  // 4 s after the coins
    }
    EXPECT_EQ(prizes_.spins, c.spins ? std::vector<int32_t>{spins} : std::vector<int32_t>{});
    EXPECT_EQ(prizes_.wilds, 0);
    advance(0.5);
    // The step of 2 looks at tags 100 and 102, the sprites of the broken slots 0 and 2.
    for (int tag = 100; tag <= 103; tag += 2) EXPECT_EQ(column_->getEggBatch()->getChildByTag(tag), nullptr);
    // The log is emptied so that the next case finds its own line for row 2 exactly once.
    log_.clear();
  }
}

TEST_F(EggTest, AMysteryEggPaysFreeSpinsWhenItsDrawModuloTenIsOne) {
  setLevel(3);
  // One scripted mystery egg: 19 draws to drop it (level 3), then the mystery draw.
  for (bool freeSpins : {true, false}) {
    SCOPED_TRACE(freeSpins);
    // Draw 19 is the first after the drop and decides the prize: 31 modulo 10 is 1 and gives free
    // spins, 32 gives chips. Draw 20 then picks the value from that kind's pool, so 21 draws are
    // enough. Comparing with freeSpins finds a seed for either outcome.
    const long seed = findSeed(21, [freeSpins](const std::vector<long>& d) { return (d[19] % 10 == 1) == freeSpins; });
    const auto d = drawsOf(seed, 21);
    ::srand48(seed);
    prizes_ = Prizes{};
    if (column_ != nullptr) column_->removeFromParent();
    column_ = nullptr;
    // The scripted kind 0 is the mystery egg.
    center().newInstallerBonusTypes = {0};
    column()->updateBonus();
    const int64_t before = center().getChips();
    column_->onBonus({SlotCell{0, 2}});
    advance(0.1);
    if (freeSpins) {
      const auto pool = Egg::allowedValues(Egg::kFreeSpins);
      EXPECT_EQ(prizes_.spins, std::vector<int32_t>{pool[static_cast<std::size_t>(d[20]) % pool.size()]});
      EXPECT_EQ(center().getChips(), before);
      EXPECT_TRUE(prizes_.coins_.empty());
    } else {
      const auto pool = Egg::allowedValues(Egg::kCoins);
      const int64_t coins = pool[static_cast<std::size_t>(d[20]) % pool.size()];
      EXPECT_EQ(center().getChips(), before + coins);
      EXPECT_EQ(prizes_.coins_, std::vector<int64_t>{coins});
      EXPECT_EQ(played("sfx/coins_drop"), 1);
    }
  }
}

TEST_F(EggTest, ARowWithoutAnEggOpensNothing) {
  center().newInstallerBonusTypes = {1};
  column()->updateBonus();
  const int64_t before = center().getChips();
  // The one egg is in slot 0, so row 3 has nothing to break. Waiting 4.5 s goes past the 4 s delay
  // of free spins, so that a late report would show too.
  column_->onBonus({SlotCell{3, 0}});
  advance(4.5);
  EXPECT_EQ(center().getChips(), before);
  EXPECT_TRUE(prizes_.coins_.empty());
  EXPECT_TRUE(prizes_.spins.empty());
  EXPECT_EQ(column_->getEggs().size(), 1u);
}

// ---- the extended column ----

struct MiPrizes : MiGameDelegate1 {
  void migameFreeSpin(int32_t count) override { spins.push_back(count); }
  void migameAddCoins(int64_t coins) override { coins_.push_back(coins); }
  void migameWild(std::vector<SlotCell>) override {}
  std::vector<int32_t> spins;
  std::vector<int64_t> coins_;
};

TEST_F(EggTest, TheExtendedColumnDropsChipEggsOnlyAndIgnoresTheScriptedKinds) {
  setLevel(12);
  const auto kinds = EggEx::allTypes();
  EXPECT_EQ(kinds.size(), Egg::allowedValues(Egg::kCoins).size());
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Egg::kCoins), static_cast<long>(kinds.size()));

  // Drop draw, kind pick, value pick.
  const long seed = findSeed(3, [](const std::vector<long>& d) { return d[0] % 6 == 1; });
  // This column makes no draws to build its kind pool, so the value pick is already the third
  // draw, d[2]. The kind pick d[1] cannot change the result, as the entries are all coins.
  const auto d = drawsOf(seed, 3);
  ::srand48(seed);
  // Both scripted kinds must still be there after the update; the egg comes from the seeded draw,
  // where d[0] modulo 6 is 1.
  center().newInstallerBonusTypes = {2, 2};
  MiPrizes prizes;
  MiGame1* column = MiGame1::create();
  column->delegate = &prizes;
  game_->addChild(column);
  column->updateBonus();
  EXPECT_EQ(center().newInstallerBonusTypes.size(), 2u);
  ASSERT_EQ(column->getEggs().size(), 1u);
  const auto pool = Egg::allowedValues(Egg::kCoins);
  const Egg egg = column->getEggs()[0];
  EXPECT_EQ(egg.kind, Egg::kCoins);
  EXPECT_EQ(egg.value, pool[static_cast<std::size_t>(d[2]) % pool.size()]);
  // Here the sprite is a child of the column itself and not of a batch node, and it shows its
  // value in a label.
  auto* sprite = dynamic_cast<EggCoins*>(column->getChildByTag(EggColumn::kEggTag));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getLabel()->getString(), Util::formatMoney2(egg.value));
  advance(0.55);
  EXPECT_EQ(sprite->getPosition(), MiGame1::slotPoint(0));
  EXPECT_EQ(MiGame1::slotPoint(3), (Vec2{70.5f, 179}));
  EXPECT_EQ(played("wm/sfx/ci_drop"), 1);

  const int64_t before = center().getChips();
  column->onBonus({SlotCell{0, 0}});
  EXPECT_EQ(center().getChips(), before + egg.value);
  EXPECT_EQ(played("wm/sfx/coins_get2"), 1);
  frame();
  frame();
  EXPECT_EQ(prizes.coins_, std::vector<int64_t>{egg.value});
  // The wait outlasts the 4 s after which free spins would follow coins, so an empty list means
  // that none were won.
  advance(4.5);
  EXPECT_TRUE(prizes.spins.empty());
  EXPECT_EQ(played("wm/sfx/egg_dimiss"), 1);
}

}  // namespace
}  // namespace velmora::bonustest
