// The reel on its own: its contents after fill, the queue operations and their refusals, and the
// cascade refill of a column that lost cells in the middle.
#include "tests/game/slots/present/PresentTestSupport.hpp"
#include "tests/support/Registry.hpp"

namespace velmora::present::test {
namespace {

using Reels = MachineStage;

SlotItem* item(const Presentation& p, int symbol) {
  return SlotItem::create(p, slotmath::Symbol{symbol, slotmath::SYMBOL_NORMAL});
}

TEST_F(Reels, QueueOperationsRefuseWhatTheyCannotDo) {
  SlotMachineBase* machine = show("slotshera");
  SlotReel* reel = machine->reels[1];
  ASSERT_EQ(reel->inQueue.size(), 4u);
  EXPECT_EQ(reel->getItem(4), nullptr);
  reel->setItemVisible(7, false);  // ignored
  SlotItem* extra = item(reel->presentation(), 2);
  EXPECT_FALSE(reel->pushItemToInQueue(extra));
  EXPECT_EQ(extra->getParent(), nullptr);
  EXPECT_FALSE(reel->removeItemFromInQueue(extra));
  EXPECT_EQ(reel->inQueue.size(), 4u);
  EXPECT_FALSE(reel->canDrop2());
}

TEST_F(Reels, RefillAfterTwoMiddleCellsMovesEveryItemToItsIndexInOrder) {
  SlotMachineBase* machine = show("slotshera");
  SlotReel* reel = machine->reels[2];
  const Presentation& p = reel->presentation();
  SlotItem* bottom = reel->getItem(0);
  SlotItem* top = reel->getItem(3);
  for (std::size_t k : {2u, 1u}) {
    SlotItem* gone = reel->getItem(k);
    ASSERT_TRUE(reel->removeItemFromInQueue(gone));
    gone->removeFromParent();
  }
  SlotItem* first = item(p, 5);
  SlotItem* second = item(p, 6);
  ASSERT_TRUE(reel->pushItemToInQueue(first));
  ASSERT_TRUE(reel->pushItemToInQueue(second));
  // The first new item waits in slot 4 (the top survivor has a slot), the next one above it.
  EXPECT_EQ(first->getPosition(), p.slotPosition(4));
  EXPECT_FLOAT_EQ(second->getPositionY(), p.slotPosition(4).y + 128);
  EXPECT_EQ(first->slot, -1);
  EXPECT_TRUE(reel->canDrop2());

  reel->drop2();
  EXPECT_EQ(bottom->getNumberOfRunningActions(), 0u);  // stayed in slot 0
  const std::vector<SlotItem*> order{bottom, top, first, second};
  EXPECT_EQ(reel->inQueue, order);
  // Index a starts to move 0.02 a s after the call and lands 0.3 s later (then a short hop).
  std::array<double, 4> moved{-1, -1, -1, -1};
  std::array<float, 4> from{};
  for (std::size_t a = 0; a < 4; ++a) from[a] = order[a]->getPositionY();
  startClock();
  while (now() < 0.8) {
    step();
    for (std::size_t a = 1; a < 4; ++a) {
      if (moved[a] < 0 && order[a]->getPositionY() != from[a]) moved[a] = now();
    }
  }
  for (std::size_t a = 1; a < 4; ++a) {
    EXPECT_AT(moved[a], 0.02 * static_cast<double>(a) + kFrame);
    EXPECT_EQ(order[a]->slot, static_cast<int>(a));
    EXPECT_EQ(order[a]->getPosition(), p.slotPosition(static_cast<int>(a)));
  }
  EXPECT_FALSE(reel->canDrop2());
}

// Run for every machine of the registry.
class ReelsOf : public Reels, public testing::WithParamInterface<std::string> {};
INSTANTIATE_TEST_SUITE_P(EveryMachine, ReelsOf, testing::ValuesIn(testsupport::everyMachine()), testsupport::machineName);

TEST_P(ReelsOf, SpinningReelsHoldFiveItemsAfterFillAndFallingReelsFour) {
  const std::string& name = GetParam();
  SlotMachineBase* machine = show(name);
  const bool falling = machine->presentation().style == Style::FallingSymbol;
  for (const SlotReel* reel : machine->reels) {
    ASSERT_EQ(reel->inQueue.size(), falling ? 4u : 5u);
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(reel->getItem(k)->slot, static_cast<int>(k));
      EXPECT_EQ(reel->getItem(k)->getPosition(), machine->presentation().slotPosition(static_cast<int>(k)));
    }
    if (!falling) {
      EXPECT_EQ(reel->getItem(4)->slot, -1);
    }
  }
  stage::Director::shared().reset();
}

}  // namespace
}  // namespace velmora::present::test
