// The modal barrier, the title bar, the level notice and the rating offer on a running Director.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "UiTestSupport.hpp"
#include "engine/base/FileUtils.hpp"
#include "engine/core/Menu.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/ProgressTimer.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/ui/GoodKnowLayer.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/ui/RateDialog.hpp"
#include "game/ui/TitleBar.hpp"

namespace velmora {
namespace {

using testing::ShellTest;

struct Delegate : LayerDialogDelegate {
  void onNoTouches() override { ++noTouches; }
  void onDismiss() override { ++dismissed; }
  int noTouches = 0;
  int dismissed = 0;
};

// A handler that claims every touch and writes down what reached it.
struct Spy : stage::TouchHandler {
  Spy(std::string n, std::vector<std::string>& j) : name(std::move(n)), journal(j) {}
  bool onTouchBegan(stage::Touch*) override {
    journal.push_back(name + " began");
    return true;
  }
  void onTouchMoved(stage::Touch*) override { journal.push_back(name + " moved"); }
  void onTouchEnded(stage::Touch*) override { journal.push_back(name + " ended"); }
  std::string name;
  std::vector<std::string>& journal;
};

// A menu of one 64 x 64 button at (480, 320) under the barrier.
stage::Menu* menuWithButton(stage::Node* parent, int& taps) {
  stage::MenuItemSprite* item = Util::cretaeMenuItem([&taps](stage::Ref*) { ++taps; }, "gfx/btn_buy.png");
  item->setPosition(480, 320);
  stage::Menu* menu = stage::Menu::create(item);
  menu->setPosition(0, 0);
  parent->addChild(menu);
  return menu;
}

TEST_F(ShellTest, BarrierSwallowsEveryTouchAndReportsTapsOnNothing) {
  int taps = 0;
  menuWithButton(root, taps);
  LayerDialog* barrier = LayerDialog::create();
  Delegate delegate;
  barrier->delegate = &delegate;
  root->addChild(barrier);
  tap({480, 320});
  tap({10, 10});
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(delegate.noTouches, 2);

  // Its own menu on the allow list gets the touch, also when it ends elsewhere.
  int allowedTaps = 0;
  stage::Menu* allowed = menuWithButton(barrier, allowedTaps);
  barrier->addAllow(allowed);
  tap({480, 320});
  EXPECT_EQ(allowedTaps, 1);
  EXPECT_EQ(delegate.noTouches, 2);
  touchDown({480, 320});
  touchUp({900, 600});
  EXPECT_EQ(allowedTaps, 1);  // released off the button: no tap, but the menu saw the end
  EXPECT_EQ(allowed->getSelectedItem(), nullptr);
  EXPECT_EQ(delegate.noTouches, 2);
  EXPECT_EQ(taps, 0);
}

TEST_F(ShellTest, AllowedHandlersReceiveMovesAndEndsInListOrder) {
  std::vector<std::string> journal;
  Spy first("first", journal);
  Spy second("second", journal);
  LayerDialog* barrier = LayerDialog::create();
  barrier->addAllow(&first);
  barrier->addAllow(&second);
  root->addChild(barrier);
  touchDown({100, 100});
  stage::Director::shared().queueTouch(stage::TouchPhase::Moved, 1, {120, 100});
  frames(1);
  touchUp({120, 100});
  EXPECT_EQ(journal, (std::vector<std::string>{"first began", "second began", "first moved", "second moved",
                                               "first ended", "second ended"}));
}

TEST_F(ShellTest, DismissTellsTheDelegateBeforeThePopOutEnds) {
  LayerDialog* dialog = LayerDialog::create();
  Delegate delegate;
  dialog->delegate = &delegate;
  root->addChild(dialog);
  stage::Layer* content = stage::Layer::create();
  dialog->show(content);
  EXPECT_EQ(content->getScale(), 0);
  seconds(0.25f);
  EXPECT_FLOAT_EQ(content->getScale(), 1);
  dialog->dimiss();
  EXPECT_EQ(delegate.dismissed, 1);
  EXPECT_EQ(dialog->getParent(), root);
  seconds(0.3f);
  EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(ShellTest, TitleBarCountsGainsUpAndDropsLossesAtOnce) {
  account().addXp(123);
  TitleBar* bar = TitleBar::create(TitleBar::kLobby);
  root->addChild(bar);
  EXPECT_EQ(bar->chipsLabel()->getString(), "3,000");
  EXPECT_EQ(bar->xpLabel()->getString(), "1,230");
  EXPECT_TRUE(bar->settingsButton()->isVisible());
  EXPECT_FALSE(bar->homeButton()->isVisible());
  EXPECT_EQ(account().purchaseListener, bar);

  account().addChips(50);
  bar->updateUserInfo();
  EXPECT_TRUE(logged("var:50, step:1"));
  frames(1);
  EXPECT_EQ(bar->shownChips(), 3001);
  frames(1);
  EXPECT_EQ(bar->shownChips(), 3002);
  seconds(1.0f);
  EXPECT_EQ(bar->chipsLabel()->getString(), "3,050");
  seconds(0.15f);
  EXPECT_FLOAT_EQ(bar->chipsLabel()->getScale(), 0.4f);

  ASSERT_TRUE(account().subChips(1000));
  bar->updateUserInfo();
  EXPECT_EQ(bar->chipsLabel()->getString(), "2,050");
}

// The shell measured with the generated content (its fonts and button pictures).
class ShellContentTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (!std::filesystem::exists(VELMORA_BINARY_DIR "/assets/gfx/zeusfont.fnt")) GTEST_SKIP() << "content not generated";
    previousRoot_ = stage::FileUtils::shared().resourceRoot();
    stage::FileUtils::shared().setResourceRoot(VELMORA_BINARY_DIR "/assets");
    stage::TextureCache::shared().removeAllTextures();
    stage::BitmapFontLabel::purgeCachedFonts();
  }
  void TearDown() override {
    ShellTest::TearDown();
    stage::FileUtils::shared().setResourceRoot(previousRoot_);
    stage::TextureCache::shared().removeAllTextures();
    stage::BitmapFontLabel::purgeCachedFonts();
  }
  // A node's box in world space.
  static stage::Rect worldBox(const stage::Node* node) {
    const stage::Rect box = node->getBoundingBox();
    const stage::Vec2 lo = node->getParent()->convertToWorldSpace(box.origin);
    const stage::Vec2 hi = node->getParent()->convertToWorldSpace({box.maxX(), box.maxY()});
    return {lo, {hi.x - lo.x, hi.y - lo.y}};
  }
  // The buy button whose centre lies at x.
  static stage::Node* buyButtonAt(TitleBar* bar, float x) {
    for (stage::Node* menu : bar->getChildren()) {
      if (dynamic_cast<stage::Menu*>(menu) == nullptr) continue;
      for (stage::Node* item : menu->getChildren())
        if (item->getPositionX() == x) return item;
    }
    return nullptr;
  }
  std::string previousRoot_;
};

TEST_F(ShellContentTest, TitleBarKeepsEveryCountClearOfItsBuyButton) {
  TitleBar* bar = TitleBar::create(TitleBar::kGame);
  root->addChild(bar);
  stage::Node* buyChips = buyButtonAt(bar, 246);
  stage::Node* buyBoosters = buyButtonAt(bar, 682);
  ASSERT_NE(buyChips, nullptr);
  ASSERT_NE(buyBoosters, nullptr);
  // A short count sits where the bar puts it.
  ASSERT_GT(bar->chipsLabel()->getContentSize().width, 0);
  EXPECT_FLOAT_EQ(worldBox(bar->boostersLabel()).midX(), 629.5f);

  // Counts of every length, at rest and grown while rolling, end before their buttons begin.
  account().addChips(123'456'789'000);
  account().addBoosters(1'234'567);
  account().addXp(1'234'567);
  bar->updateUserInfo();
  for (int frame = 0; frame < 200; ++frame) {
    SCOPED_TRACE(frame);
    const stage::Rect chips = worldBox(bar->chipsLabel());
    const stage::Rect boosters = worldBox(bar->boostersLabel());
    EXPECT_LT(chips.maxX(), worldBox(buyChips).minX());
    EXPECT_GE(chips.minX(), 6);  // on its plate, which begins at the bar's left end
    EXPECT_LT(boosters.maxX(), worldBox(buyBoosters).minX());
    EXPECT_GT(boosters.minX(), 472);  // past the level progress bar
    const stage::Rect xp = worldBox(bar->xpLabel());
    EXPECT_GT(xp.minX(), 318);  // the level badge's right edge
    EXPECT_LE(xp.maxX(), 472);
    frames(1);
  }
  EXPECT_EQ(bar->chipsLabel()->getString(), "123,456,792,000");
}

TEST_F(ShellContentTest, TitleBarKeepsAThreeDigitLevelOnItsBadge) {
  TitleBar* bar = TitleBar::create(TitleBar::kGame);
  root->addChild(bar);
  const float twoDigits = worldBox(bar->levelLabel()).size.width;
  account().addXp(account().levelThreshold(99) + 1);  // level 100
  bar->updateUserInfo();
  ASSERT_EQ(bar->levelLabel()->getString(), "100");
  const stage::Rect level = worldBox(bar->levelLabel());
  EXPECT_LE(level.size.width, 44.5f);
  EXPECT_GT(level.size.width, twoDigits * 0.5f);  // shrunk to fit, not hidden
  EXPECT_LT(level.maxX(), worldBox(bar->xpLabel()).minX());
}

// The plates of the bar's pictures (img_bar_bg.png at (476.5, 600), img_level_bg.png at (288, 599)) in
// the 960 x 640 frame, as the content draws them.
struct Plate {
  const char* name;
  stage::Rect box;
};

TEST_F(ShellContentTest, TitleBarKeepsEveryNumberOnItsPlateAtTheLargestCounts) {
  TitleBar* bar = TitleBar::create(TitleBar::kGame);
  root->addChild(bar);
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  account().addChips(kMost - account().getChips());
  account().addBoosters(kMost - account().getBoosters());
  account().addXp(kMost / 10 - account().getXp());  // shown ten times over: the longest experience text
  bar->updateUserInfo();
  ASSERT_EQ(account().getLevel(), 100);
  const Plate chips{"chips", {{6, 585.5f}, {216, 32}}};
  const Plate boosters{"boosters", {{478, 585.5f}, {180, 32}}};
  const Plate xp{"experience", {{297, 582.5f}, {180, 38}}};
  const Plate level{"level", {{269.5f, 581}, {46, 36}}};
  const std::pair<stage::BitmapFontLabel*, Plate> numbers[] = {
      {bar->chipsLabel(), chips}, {bar->boostersLabel(), boosters}, {bar->xpLabel(), xp}, {bar->levelLabel(), level}};
  // While the counts roll up (grown to their rolling scale) and after.
  for (int frame = 0; frame < 240; frame += 4) {
    for (const auto& [label, plate] : numbers) {
      SCOPED_TRACE(std::string(plate.name) + " at frame " + std::to_string(frame) + ": " + label->getString());
      const stage::Rect box = worldBox(label);
      // The digits' ink fills the middle 48 of the font's 70-high line.
      const float ink = box.size.height * 48 / 70;
      EXPECT_GE(box.minX(), plate.box.minX());
      EXPECT_LE(box.maxX(), plate.box.maxX());
      EXPECT_GE(box.midY() - ink / 2, plate.box.minY());
      EXPECT_LE(box.midY() + ink / 2, plate.box.maxY());
      // Still a number a player reads: digits at least 9 points high.
      EXPECT_GE(ink, 9.0f);
    }
    frames(4);
  }
  EXPECT_EQ(bar->chipsLabel()->getString(), "9,223,372,036,854,775,807");
  EXPECT_EQ(bar->boostersLabel()->getString(), "9,223,372,036,854,775,807");
}

TEST_F(ShellTest, PurchaseRefreshesTheNewestBarAndAGoneBarStopsListening) {
  TitleBar* old = TitleBar::create(TitleBar::kGame);
  old->retain();
  TitleBar* bar = TitleBar::create(TitleBar::kLobby);
  root->addChild(bar);
  EXPECT_TRUE(old->homeButton()->isVisible());
  EXPECT_EQ(account().purchaseListener, bar);
  old->release();
  EXPECT_EQ(account().purchaseListener, bar);

  const auto& skus = account().skuAmounts();
  ASSERT_FALSE(skus.empty());
  account().purchaseSuccess(skus.begin()->first);
  EXPECT_EQ(countPlayed("sfx/buy"), 1);
  seconds(3.1f);
  EXPECT_EQ(bar->shownChips(), account().getChips());

  bar->removeFromParent();
  frames(2);
  EXPECT_EQ(account().purchaseListener, nullptr);
  account().purchaseSuccess(skus.begin()->first);  // no bar: credited, nothing refreshed
}

TEST_F(ShellTest, LevelNoticeClosesOnItsButtonAndOnATapOutside) {
  for (stage::Vec2 where : {stage::Vec2{679.5f, 479}, stage::Vec2{50, 50}}) {
    GoodKnowLayer* notice = GoodKnowLayer::create(3);
    root->addChild(notice);
    seconds(0.3f);
    EXPECT_FLOAT_EQ(notice->getScale(), 1);
    tap(where);
    EXPECT_TRUE(notice->isClosing());
    seconds(0.3f);
    EXPECT_EQ(root->getChildrenCount(), 0u);
  }
  EXPECT_EQ(countPlayed("sfx/button"), 1);  // only the close button plays it
  EXPECT_STREQ(GoodKnowLayer::titleFor(2), "gfx/img_know_title10.png");
  EXPECT_STREQ(GoodKnowLayer::titleFor(7), "gfx/img_know_title60.png");
}

TEST_F(ShellTest, RateItStaysOpenAndNoThanksResetsTheCounter) {
  store().setInt("rate_counter", 6);
  RateDialog* dialog = RateDialog::create();
  root->addChild(dialog);
  seconds(0.5f);
  EXPECT_EQ(dialog->getContent()->getPositionY(), 0);
  tap({595.5f, 210.5f});
  EXPECT_EQ(countSent("goAppStore"), 1);
  EXPECT_TRUE(store().getBool("rate_bool"));
  EXPECT_FALSE(dialog->isLeaving());
  tap({384.5f, 211});
  EXPECT_EQ(store().getInt("rate_counter"), 0);
  EXPECT_TRUE(dialog->isLeaving());
  seconds(0.2f);
  EXPECT_EQ(root->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace velmora
