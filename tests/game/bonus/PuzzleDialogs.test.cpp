// The Ares puzzle dialogs: the reward show reports its reward once at its end and removes itself;
// the leave confirmation's buttons.
#include <cstdint>
#include <vector>

#include "BonusTestSupport.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/render/Sprite.hpp"
#include "game/bonus/PuzzleCompDialog.hpp"
#include "game/bonus/PuzzleConfirmDialog.hpp"
#include "game/ui/DollerLayer.hpp"

namespace velmora::bonustest {
namespace {

using namespace stage;

// Keeps the reported rewards in a list, so a second report would show up as an extra element. The
// dialog is given the address of this object, so it has to outlive the show.
struct Rewards : PuzzleCompDialogDelegate {
  void onDismiss(int64_t reward) override { paid.push_back(reward); }
  std::vector<int64_t> paid;
};

struct Choices : PuzzleConfirmDialogDelegate {
  void onQuit() override { ++quits; }
  void onCancel() override { ++cancels; }
  int quits = 0;
  int cancels = 0;
};

// A button under the dialogs that must not be reached.
struct Below {
  // The item is 960 x 640 with its position at the middle of that area, so a tap at 480, 320 lands
  // on it unless something above takes the touch. The callback captures this, so the object must
  // stay alive and in place while its button can still be tapped.
  explicit Below(Node* parent) {
    item = MenuItem::create([this](Ref*) { ++taps; });
    item->setContentSize({960, 640});
    item->setPosition(480, 320);
    parent->addChild(Menu::create(item));
  }
  MenuItem* item;
  int taps = 0;
};

// The checks follow one running clock: 0.5, 2.05, 2.4, 4.2 and 4.5 s. They sit just after the end
// of a stage, except the one at 4.2 s, which proves that nothing is paid before the show ends at
// 4.3 s.
TEST_F(BonusTest, TheRewardShowPaysItsDelegateOnceAtTheEndAndRemovesItself) {
  Rewards rewards;
  Below below(game_);
  PuzzleCompDialog* dialog = PuzzleCompDialog::create();
  dialog->delegate = &rewards;
  dialog->reward = 15100;
  game_->addChild(dialog);
  dialog->show();
  EXPECT_EQ(played("sfx/sword"), 1);
  tap(480, 320);
  EXPECT_EQ(below.taps, 0);  // swallowed
  advance(0.5);
  EXPECT_NEAR(dialog->getBlade()->getPositionX(), 480, 0.5);
  EXPECT_NEAR(dialog->getBlade()->getScale(), 1.1f, 0.01);
  advance(1.55);  // three spins of 0.5 s
  EXPECT_EQ(played("sfx/egg_dimiss"), 1);
  EXPECT_EQ(dialog->getOverlay()->getOpacity(), 100);
  // The clock is now at 2.4 s, just past the 0.3 s stage that follows the spins (0.5 + 1.5 + 0.3 =
  // 2.3).
  advance(0.35);
  EXPECT_FALSE(dialog->getBlade()->isVisible());
  EXPECT_TRUE(rewards.paid.empty());
  advance(1.8);
  EXPECT_TRUE(rewards.paid.empty());
  advance(0.3);  // 0.5 + 1.5 + 0.3 + 1 + 1 = 4.3 s
  EXPECT_EQ(rewards.paid, std::vector<int64_t>{15100});
  EXPECT_EQ(played("sfx/congrats"), 1);
  EXPECT_TRUE(findAll<PuzzleCompDialog>(game_).empty());
  // The same tap that was swallowed at the start now reaches the button, so the dialog has left no
  // touch handling behind.
  tap(480, 320);
  EXPECT_EQ(below.taps, 1);
}

TEST_F(BonusTest, TheRewardShowWithoutADelegateStillEnds) {
  PuzzleCompDialog* dialog = PuzzleCompDialog::create();
  dialog->reward = 100;
  game_->addChild(dialog);
  dialog->show();
  // Slightly longer than the 4.3 s the show lasts, so the removal must have happened although
  // there was nobody to pay.
  advance(4.5);
  EXPECT_TRUE(findAll<PuzzleCompDialog>(game_).empty());
}

// The bridge handler and the delegate write into one list, which makes the order of the advert
// request and the payment part of the comparison.
TEST_F(BonusTest, TheExtendedRewardShowAsksForAnAdvertThenPaysAndRainsCoins) {
  std::vector<std::string> events;
  NativeBridge::shared().setHostHandler([&events](const BridgeMessage& m) {
    // The key is counted before it is read because at() throws on a missing key; a message without
    // cb is recorded with an empty value.
    events.push_back(m.name + " cb=" + (m.params.count("cb") ? m.params.at("cb") : ""));
  });
  struct Pay : PuzzleCompDialogDelegateEx {
    explicit Pay(std::vector<std::string>& e) : events(e) {}
    void onDismiss(int64_t reward) override { events.push_back("paid " + std::to_string(reward)); }
    std::vector<std::string>& events;
  } pay(events);
  PuzzleCompDialogEx* dialog = PuzzleCompDialogEx::create();
  dialog->delegate = &pay;
  dialog->reward = 30100;
  game_->addChild(dialog);
  EXPECT_FALSE(findAll<DollerLayer>(dialog).empty());  // the coin rain starts with the dialog
  dialog->show();
  EXPECT_EQ(played("wm/sfx/sword"), 1);
  advance(4.2);
  EXPECT_TRUE(events.empty());
  // Brings the clock from 4.2 to 4.4 s, so the request and the payment both fall in this short
  // step at the end of the show.
  advance(0.2);
  EXPECT_EQ(events, (std::vector<std::string>{"showCBADs cb=lobby", "paid 30100"}));
  EXPECT_EQ(played("wm/sfx/egg_dimiss"), 1);
  EXPECT_EQ(played("wm/sfx/congrats"), 1);
  EXPECT_TRUE(findAll<PuzzleCompDialogEx>(game_).empty());
  // The bridge is shared by the whole process and the handler refers to the local events list, so
  // it must be taken out before the list goes out of scope.
  NativeBridge::shared().setHostHandler({});
}

class ConfirmTest : public BonusTest {
 protected:
  // Returns the dialog once its 0.3 s pop-in is over, so the tests tap buttons at their full-size
  // positions. The delegate may be null.
  PuzzleConfirmDialog* open(PuzzleConfirmDialogDelegate* delegate) {
    PuzzleConfirmDialog* dialog = PuzzleConfirmDialog::create();
    dialog->delegate = delegate;
    game_->addChild(dialog);
    dialog->show();
    EXPECT_FLOAT_EQ(dialog->getScale(), 0);
    advance(0.3);
    EXPECT_FLOAT_EQ(dialog->getScale(), 1);
    return dialog;
  }
};

TEST_F(ConfirmTest, CancelAndCloseTellTheDelegateAndCloseTheDialog) {
  struct Case {
    float x, y;
  } buttons[] = {{384.5f, 211}, {779.5f, 532.5f}};
  for (const Case& b : buttons) {
    Choices choices;
    Below below(game_);
    open(&choices);
    tap(b.x, b.y);
    EXPECT_EQ(choices.cancels, 1);
    EXPECT_EQ(choices.quits, 0);
    EXPECT_EQ(below.taps, 0);
    advance(0.3);
    EXPECT_TRUE(findAll<PuzzleConfirmDialog>(game_).empty());
    // Takes away this round's button, whose callback points at the Below object that is about to
    // be destroyed, and leaves an empty parent for the next case.
    game_->removeAllChildren();
  }
}

TEST_F(ConfirmTest, QuitTellsTheDelegateAndLeavesTheDialogInPlace) {
  Choices choices;
  PuzzleConfirmDialog* dialog = open(&choices);
  tap(595.5f, 210.5f);
  EXPECT_EQ(choices.quits, 1);
  EXPECT_EQ(choices.cancels, 0);
  // Cancel removes the dialog within 0.3 s, so a quit that also closed it would be noticed after
  // this longer wait.
  advance(0.5);
  EXPECT_TRUE(shown(dialog));
  EXPECT_EQ(played("sfx/button"), 1);
}

TEST_F(ConfirmTest, OnAWideScreenItPopsInAboutTheMiddleOfThePlayArea) {
  Director::shared().setFrameSize({1136, 640});
  Director::shared().setDesignResolutionSize({1136, 640});
  Layer* area = Layer::create();
  // The play area is 960 wide and centred in 1136, which leaves (1136 - 960) / 2 = 88 on the left.
  area->setPosition(88, 0);
  game_->addChild(area);
  PuzzleConfirmDialog* dialog = PuzzleConfirmDialog::create();
  area->addChild(dialog);
  dialog->show();
  // Stops partway through the pop-in, while the scale is still changing.
  advance(0.1);
  EXPECT_GT(dialog->getScale(), 0.3f);
  // A zero offset from the anchor gives the world position of the anchor itself. It should be 88 +
  // 480 = 568, which is half of 1136.
  const Vec2 pivot = dialog->convertToWorldSpaceAR({});
  EXPECT_FLOAT_EQ(pivot.x, 88 + 480);
  EXPECT_FLOAT_EQ(pivot.y, 320);
}

TEST_F(ConfirmTest, WithoutADelegateQuitDoesNothingAndCancelCloses) {
  PuzzleConfirmDialog* dialog = open(nullptr);
  // Quit goes first because it leaves the dialog open, so one dialog serves for both buttons.
  tap(595.5f, 210.5f);
  advance(0.5);
  EXPECT_TRUE(shown(dialog));
  tap(384.5f, 211);
  advance(0.3);
  EXPECT_TRUE(findAll<PuzzleConfirmDialog>(game_).empty());
}

}  // namespace
}  // namespace velmora::bonustest
