// The win display: pay lines through the cell centres, the line-by-line and all-at-once displays,
// rings, the explosion display of a cascade step and its bursts, and the reel clipping.
#include <cmath>

#include "engine/core/Renderer.hpp"
#include "game/slots/present/BusterSprite.hpp"
#include "tests/game/slots/present/PresentTestSupport.hpp"

namespace velmora::present::test {
namespace {

using Rows = SlotMachineBase::WindowRows;
// Columns 0, 2 and 4 hold only 3, 5 and 6, and columns 1 and 3 only 1 and 4. No line can therefore
// have the same symbol in two neighbouring columns, and a win in these tests comes from the
// evaluation hook.
constexpr Rows kLosing{{{3, 1, 3, 1, 3}, {5, 4, 5, 4, 5}, {6, 1, 6, 1, 6}, {3, 4, 3, 4, 3}}};

using WinDisplay = MachineStage;

// Outcomes `winners` win on all five cells; every other outcome loses.
void winOutcomes(slotmath::SpinResult& r, std::vector<std::size_t> winners, int64_t each) {
  // Everything is cleared before the winners are set, so an outcome the evaluation itself found
  // cannot leak in. The total is rebuilt to match: winners {0, 1, 2} at 10 each give 30, and an
  // empty list gives a clean loss. The indexes must lie inside r.outcomes.
  r.totalWin = 0;
  for (auto& o : r.outcomes) {
    o.won = false;
    o.win = 0;
    o.looks.lit = {0, 0, 0, 0, 0};
  }
  for (std::size_t k : winners) {
    r.outcomes[k].won = true;
    r.outcomes[k].win = each;
    r.outcomes[k].looks.lit = {1, 1, 1, 1, 1};
    r.totalWin += each;
  }
}

// Returns the first GameLine in child order, or nullptr when no line is up. The display replaces
// its nodes, so ask again after running the clock instead of keeping an old pointer.
GameLine* shownLine(const SlotMachineBase& machine) {
  for (stage::Node* child : machine.animateLayer->getChildren()) {
    if (auto* line = dynamic_cast<GameLine*>(child)) return line;
  }
  return nullptr;
}

stage::SpriteBatchNode* ringBatch(const SlotMachineBase& machine) {
  for (stage::Node* child : machine.animateLayer->getChildren()) {
    if (auto* batch = dynamic_cast<stage::SpriteBatchNode*>(child)) return batch;
  }
  return nullptr;
}

// The columns are 139 points apart from x 198.5 and the rows 128 apart going down from y 516, so
// row 2 in column 2 gives (476.5, 260). The last argument of addLine raises the same line by 27
// points.
TEST_F(WinDisplay, PayLinesRunThroughTheCellCentres) {
  SlotMachineBase* machine = show("slotsaethra");
  slotmath::LineData line;
  line.rows = {0, 1, 2, 3, 0};
  GameLine* lines = GameLine::create(machine->presentation());
  lines->addLine(stage::Color4B{1, 2, 3, 255}, line, "0,0,0,0,0", false);
  lines->addLine(stage::Color4B{1, 2, 3, 255}, line, "0,0,0,0,0", true);
  const auto& p = lines->getLines()[0].points;
  const std::vector<stage::Vec2> expected{{198.5f, 516}, {337.5f, 388}, {476.5f, 260}, {615.5f, 132}, {754.5f, 516}};
  EXPECT_EQ(p, expected);
  EXPECT_FLOAT_EQ(lines->getLines()[1].points[0].y, 516 + 27);
  // And the cell centres are where the reels show their items.
  for (int c = 0; c < 5; ++c) {
    // Rows count from the top but reel items from the bottom, hence 3 - row: row 0 is item 3, the
    // topmost cell at y 516.
    const stage::Vec2 at = machine->reels[static_cast<std::size_t>(c)]->getItemPosition(static_cast<std::size_t>(3 - line.rows[static_cast<std::size_t>(c)]));
    EXPECT_NEAR(at.x, expected[static_cast<std::size_t>(c)].x, 0.01);
    EXPECT_NEAR(at.y, expected[static_cast<std::size_t>(c)].y, 0.01);
  }
  // Extended geometry: the same through the item centres of slots1.
  stage::Director::shared().reset();
  SlotMachineBase* ext = show("slots1");
  GameLine* extLines = GameLine::create(ext->presentation(), ext->logic->lines);
  EXPECT_EQ(extLines->getLines().size(), 50u);
  const auto& rows = ext->logic->lines[3].rows;
  for (int c = 0; c < 5; ++c) {
    const stage::Vec2 at = ext->reels[static_cast<std::size_t>(c)]->getItemPosition(static_cast<std::size_t>(3 - rows[static_cast<std::size_t>(c)]));
    EXPECT_NEAR(at.x, extLines->getLines()[3].points[static_cast<std::size_t>(c)].x, 0.01);
    EXPECT_NEAR(at.y, extLines->getLines()[3].points[static_cast<std::size_t>(c)].y, 0.01);
  }
}

// The first line appears 0.1 s after the reels are done at 3.8 s and the second 2.1 s later. The
// checks sit just before and just after these moments, so a changed delay fails here.
TEST_F(WinDisplay, ClassicShowsWinningLinesOneByOneAndLosingCallsShowNothing) {
  SlotMachineBase* machine = show("slotsaethra");
  machine->forceNextWindow(kLosing);
  machine->setEvaluationHook([](slotmath::SpinResult& r) { winOutcomes(r, {0, 1}, 10); });
  startClock();
  ASSERT_EQ(machine->spinClassic(1, false), SpinCode::Started);
  runUntil(3.8 + 0.1 - 0.05);
  EXPECT_EQ(shownLine(*machine), nullptr);
  runUntil(3.8 + 0.1 + 0.02);
  GameLine* first = shownLine(*machine);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getShowLines(), (std::vector<int>{machine->logic->getLineId(machine->result.outcomes[0])}));
  EXPECT_EQ(ringBatch(*machine)->getChildrenCount(), 5u);
  runUntil(3.8 + 2.2 + 0.02);
  GameLine* second = shownLine(*machine);
  ASSERT_NE(second, nullptr);
  // The next line comes as a new node, not as the old one altered. `first` is only compared here,
  // not read, since its node may be gone by now.
  EXPECT_NE(second, first);
  EXPECT_EQ(second->getShowLines(), (std::vector<int>{machine->logic->getLineId(machine->result.outcomes[1])}));
  // 4.3 is 0.1 + 2 x 2.1, when a third line would be due. There is no third winner, so the second
  // line stays up and the index has run on to 50.
  runUntil(3.8 + 4.3 + 0.2);
  EXPECT_EQ(shownLine(*machine), second);
  EXPECT_EQ(machine->animLineIndex, 50);

  // A new spin removes the display at once.
  ASSERT_EQ(machine->spinClassic(1, false), SpinCode::Started);
  // No frame has run since the call, so spinClassic itself must do the clearing. An action left
  // running on the machine could bring a line back during the new spin.
  EXPECT_EQ(machine->animateLayer->getChildrenCount(), 0u);
  EXPECT_EQ(machine->getNumberOfRunningActions(), 0u);
}

TEST_F(WinDisplay, NewSpinDuringTheLineDisplayCutsItOff) {
  SlotMachineBase* machine = show("slotsaethra");
  machine->forceNextWindow(kLosing);
  machine->setEvaluationHook([](slotmath::SpinResult& r) { winOutcomes(r, {0, 1, 2}, 10); });
  startClock();
  ASSERT_EQ(machine->spinClassic(1, false), SpinCode::Started);
  // 5.0 s is inside the first line's time, 3.9 to 6.0 s, with two more lines still to come.
  runUntil(5.0);
  ASSERT_NE(shownLine(*machine), nullptr);
  // Without the hook the second spin is judged by its real window, which loses. Anything found on
  // the layer afterwards must then be left over from the first spin.
  machine->setEvaluationHook({});
  machine->forceNextWindow(kLosing);
  ASSERT_EQ(machine->spinClassic(1, false), SpinCode::Started);
  EXPECT_EQ(machine->animateLayer->getChildrenCount(), 0u);
  startClock();
  // The old display would have changed lines at 6.0 and 8.1 s, which is 1.0 and 3.1 s on the
  // restarted clock. Both fall before 3.7 s, so a surviving timer would show up here.
  runUntil(3.7);
  EXPECT_EQ(machine->animateLayer->getChildrenCount(), 0u);
}

TEST_F(WinDisplay, ExtendedShowsOnlyTheLastWinningLineWithFlattenedRings) {
  SlotMachineBase* machine = show("slots1");
  machine->forceNextWindow(kLosing);
  machine->setEvaluationHook([](slotmath::SpinResult& r) { winOutcomes(r, {0, 1, 2}, 10); });
  startClock();
  ASSERT_EQ(machine->spinExtended(1, SpinType::Ordinary), SpinCode::Started);
  runUntil(3.8 + 0.15);
  // One line and one ring batch, although three outcomes win; the classic display would go through
  // all three in turn.
  ASSERT_EQ(machine->animateLayer->getChildrenCount(), 2u);
  GameLine* line = shownLine(*machine);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->getShowLines(), (std::vector<int>{machine->logic->getLineId(machine->result.outcomes[2])}));
  stage::SpriteBatchNode* rings = ringBatch(*machine);
  ASSERT_EQ(rings->getChildrenCount(), 5u);
  for (stage::Node* ring : rings->getChildren()) EXPECT_FLOAT_EQ(ring->getScaleY(), 0.8f);
  // The amount covers all three wins, 3 x 10, not just the line on show.
  EXPECT_EQ(recorder.first("onWin")->amount, 30);
  EXPECT_FLOAT_EQ(recorder.first("onWin")->delay, 0.0f);
  runUntil(3.8 + 1.5 + 0.5 + 0.1);
  ASSERT_NE(recorder.first("onSpinOver"), nullptr);
  EXPECT_AT(recorder.first("onSpinOver")->t, 3.8 + 2.0);
}

TEST_F(WinDisplay, CascadeStepExplodesEachWinningCellOnceAndOnlyTheFirstBurstSounds) {
  SlotMachineBase* machine = show("slotshera");
  machine->forceNextWindow(kLosing);
  // Counts evaluations across the cascade: the first two win and the third loses, which ends it
  // after two explosion steps. The hook holds a reference to it, so it must outlive the spin.
  int evaluation = 0;
  // Two winning lines; lines 0 and 1 of the catalogue share cells.
  machine->setEvaluationHook([&evaluation, machine](slotmath::SpinResult& r) {
    // The clearing must come before the early return, or the third evaluation would keep whatever
    // the real window won and the cascade could go on.
    winOutcomes(r, {}, 0);
    if (evaluation++ >= 2) return;
    for (std::size_t k : {0u, 1u}) {
      // The outcome is tied to a known catalogue line, so the cells that explode can be worked out
      // below from the same rows.
      r.outcomes[k].line = machine->logic->lines[k];
      r.outcomes[k].won = true;
      r.outcomes[k].win = 5;
      r.outcomes[k].looks.lit = {1, 1, 1, 0, 0};
    }
    r.totalWin = 10;
  });
  // The set merges cells that both lines cross, so its size is the number of distinct cells, fewer
  // than 2 x 3 when they overlap. Bursts and refill items are both counted against it.
  std::set<std::pair<int, int>> cells;
  for (std::size_t k : {0u, 1u}) {
    for (int c = 0; c < 3; ++c) cells.insert({machine->logic->lines[k].rows[static_cast<std::size_t>(c)], c});
  }
  startClock();
  ASSERT_EQ(machine->spinClassic(1, false), SpinCode::Started);
  runUntil(1.7 + 0.01);
  // The winning cells are out of their reels; one burst per cell waits hidden on the machine.
  std::size_t bursts = 0, sounding = 0;
  for (stage::Node* child : machine->getChildren()) {
    if (auto* b = dynamic_cast<BusterSprite*>(child)) {
      ++bursts;
      sounding += b->withSound ? 1 : 0;
      EXPECT_FALSE(b->isVisible());
    }
  }
  EXPECT_EQ(bursts, cells.size());
  EXPECT_EQ(sounding, 1u);
  // The refill is already on the reels, waiting above the survivors.
  std::size_t waiting = 0;
  for (const SlotReel* reel : machine->reels) {
    EXPECT_EQ(reel->inQueue.size(), 4u);
    // Slot -1 marks an item that is queued but has not reached a cell. Each exploded cell must
    // have brought in exactly one, which keeps the queue at four.
    for (const SlotItem* item : reel->inQueue) waiting += item->slot == -1 ? 1 : 0;
  }
  EXPECT_EQ(waiting, cells.size());
  GameLine* line = shownLine(*machine);
  ASSERT_NE(line, nullptr);
  // A cascade step puts both winning lines into one GameLine at the same time, unlike the
  // one-by-one display.
  EXPECT_EQ(line->getShowLines().size(), 2u);
  EXPECT_TRUE(line->isVisible());
  // The rings run twice (0.6 s), then the line goes and the bursts go off, the first one sounding.
  sounds->clear();
  runUntil(1.7 + 0.6 + 0.05);
  // The line is hidden here, not yet destroyed: the test still reads it through the old pointer.
  EXPECT_FALSE(line->isVisible());
  std::vector<std::string> bombs;
  for (const auto& s : played()) {
    if (s == "sfx/icon_bomb") bombs.push_back(s);
  }
  EXPECT_EQ(bombs.size(), 1u);
  // The next step sounds again.
  sounds->clear();
  // Steps are 1.9 s apart, so the second set of bursts goes off at 1.7 + 1.9 + 0.6 = 4.2 s. The
  // sounds were cleared first, so the bomb counted here belongs to this step.
  runUntil(1.7 + 1.9 + 0.6 + 0.05);
  int bombsAgain = 0;
  for (const auto& s : played()) bombsAgain += s == "sfx/icon_bomb" ? 1 : 0;
  EXPECT_EQ(bombsAgain, 1);
  runUntil(1.7 + 1.9 * 2 + 3.0);
  // Every burst has removed itself.
  for (stage::Node* child : machine->getChildren()) EXPECT_EQ(dynamic_cast<BusterSprite*>(child), nullptr);
  EXPECT_TRUE(itemsShowWindow(*machine));
}

TEST_F(WinDisplay, BurstPiecesStayWithinTheirReachAndTheBurstRemovesItself) {
  show("slotshera");
  stage::Node* owner = stage::Director::shared().getRunningScene();
  for (bool sound : {false, true}) {
    sounds->clear();
    // The RefPtr keeps the burst alive after it has taken itself out of the scene, so its parent
    // can still be read at the end.
    stage::RefPtr<BusterSprite> burst = BusterSprite::create();
    burst->withSound = sound;
    owner->addChild(burst.get());
    burst->start();
    ASSERT_EQ(burst->getBatchNode()->getChildrenCount(), 10u);
    // Every piece starts less than 100 points from the centre.
    for (stage::Node* piece : burst->getBatchNode()->getChildren()) {
      EXPECT_LT(std::hypot(piece->getPositionX(), piece->getPositionY()), 100.0f);
    }
    // Fragments reach their target after 0.4 T (T < 0.7 s); puffs after B (B < 1.1 s).
    std::vector<float> farthest(10, 0);
    for (int f = 0; f < 30; ++f) {
      step();
      if (burst->getParent() == nullptr) break;
      // Child order tells the pieces apart: the first kFragments are fragments, the rest puffs.
      // Fragments are measured during the first 16 frames only, so their bound covers the flight
      // out.
      int i = 0;
      for (stage::Node* piece : burst->getBatchNode()->getChildren()) {
        if (i < BusterSprite::kFragments && f < 16) {
          farthest[static_cast<std::size_t>(i)] = std::max(farthest[static_cast<std::size_t>(i)], std::hypot(piece->getPositionX(), piece->getPositionY()));
        } else if (i >= BusterSprite::kFragments) {
          farthest[static_cast<std::size_t>(i)] = std::max(farthest[static_cast<std::size_t>(i)], std::hypot(piece->getPositionX(), piece->getPositionY()));
        }
        ++i;
      }
    }
    // Fragments may reach 249 points and puffs 199; the extra 0.01 absorbs float rounding.
    for (std::size_t i = 0; i < 10; ++i) EXPECT_LE(farthest[i], i < 7 ? 249.01f : 199.01f) << i;
    step(60);
    EXPECT_EQ(burst->getParent(), nullptr);
    int bombs = 0;
    for (const auto& s : played()) bombs += s == "sfx/icon_bomb" ? 1 : 0;
    EXPECT_EQ(bombs, sound ? 1 : 0);
  }
}

TEST_F(WinDisplay, ReelClipStaysAtTheRestHeightWhileTheReelDips) {
  SlotMachineBase* machine = show("slotsaethra");
  machine->forceNextWindow(kLosing);
  ASSERT_EQ(machine->spinClassic(1, false), SpinCode::Started);
  step(12);  // reel 0 is at the bottom of its dip
  ASSERT_NEAR(machine->reels[0]->getPositionY(), -12, 0.01);
  // Every batch drawn under a scissor lies in one of the five columns' clips at y 68..580.
  std::set<float> lefts;
  for (const auto& call : backend.calls()) {
    if (!call.scissor) continue;
    // If the clip moved with the reel, its lower edge would be at 68 - 12 = 56 and fail the
    // half-point tolerance. The height is four cells of 128.
    EXPECT_NEAR(call.scissor->minY(), 68, 0.5);
    EXPECT_NEAR(call.scissor->size.height, 512, 0.5);
    EXPECT_NEAR(call.scissor->size.width, 131, 0.5);
    lefts.insert(std::round(call.scissor->minX()));
  }
  // The left edges are 139 apart and a clip is 131 wide, leaving 8 points between columns. Set
  // equality also proves that all five columns were drawn under a clip.
  EXPECT_EQ(lefts, (std::set<float>{133, 272, 411, 550, 689}));
}

TEST_F(WinDisplay, PositionsAndClipsFollowTheLayoutAreaInAWiderScreen) {
  // The sizes are set before the scene is built so that its layout sees the wide screen. The
  // margin is (1136 - 960) / 2 = 88, which moves the first clip from 133 to 221.
  stage::Director::shared().setFrameSize({1136, 640});
  stage::Director::shared().setDesignResolutionSize({1136, 640});
  stage::Scene* scene = MachineDemo::scene("slotsaethra");
  ASSERT_NE(scene, nullptr);
  stage::Director::shared().runWithScene(scene);
  step();
  auto* demo = dynamic_cast<MachineDemo*>(scene->getChildren().front()->getChildren().front());
  ASSERT_NE(demo, nullptr);
  SlotMachineBase* machine = demo->machine();
  // Item positions are in the 960 x 640 area, whatever the margin.
  const stage::Vec2 at = machine->reels[1]->getItemPosition(2);
  EXPECT_NEAR(at.x, 337.5, 0.01);
  EXPECT_NEAR(at.y, 68 + 320, 0.01);
  // The clips sit 88 points to the right in the frame.
  std::set<float> lefts;
  for (const auto& call : backend.calls()) {
    if (call.scissor) lefts.insert(std::round(call.scissor->minX()));
  }
  EXPECT_EQ(lefts, (std::set<float>{221, 360, 499, 638, 777}));
  EXPECT_NE(demo->balanceText().find("1,000,000"), std::string::npos);
  // The director is shared, so the usual size is put back for the tests that follow.
  stage::Director::shared().setFrameSize({960, 640});
  stage::Director::shared().setDesignResolutionSize({960, 640});
}

}  // namespace
}  // namespace velmora::present::test
