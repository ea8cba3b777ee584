// The extended big win, the extended rating offer and the connection error dialogs.
#include <gtest/gtest.h>

#include "DialogTestSupport.hpp"
#include "engine/render/Sprite.hpp"
#include "game/dialogs/BigWinDialogEx.hpp"
#include "game/dialogs/ConnErrorDialog.hpp"
#include "game/dialogs/RateDialogEx.hpp"
#include "game/ui/DollerLayer.hpp"

namespace velmora {
namespace {

using testing::DialogTest;

TEST_F(DialogTest, ExtendedBigWinDropsSwaysSpinsAwayAndGoes) {
  for (bool five : {false, true}) {
    SCOPED_TRACE(five);
    // The sound counts are taken from what has been recorded so far. Without clearing it, the
    // second round would count the coin rain of the first as well.
    lines.clear();
    buttonBelow({480, 320});
    BigWinDialogEx* dialog = BigWinDialogEx::create(five);
    root->addChild(dialog);
    EXPECT_EQ(countPlayed(five ? "wm/sfx/five" : "wm/sfx/bigwin"), 1);
    EXPECT_EQ(countPlayed("sfx/coins_drop"), 1);  // the classic coin rain
    EXPECT_EQ(childrenOf<DollerLayer>(dialog->getInner()).size(), 1u);
    stage::Sprite* picture = dialog->getPicture();
    // Half the picture's height above the top edge at 640, so it starts just out of sight.
    EXPECT_EQ(picture->getPosition(), (stage::Vec2{480, 640 + picture->getContentSize().height / 2}));
    seconds(0.6f);
    EXPECT_EQ(picture->getPosition(), (stage::Vec2{480, 400}));
    tap({480, 320});
    EXPECT_EQ(belowTaps, 0);
    seconds(0.5f - 2 * testing::kFrame);
    EXPECT_NEAR(picture->getPositionY(), 390, 0.01);
    EXPECT_FLOAT_EQ(picture->getScale(), 0.95f);
    // The sway is back at its starting height of 400 here, after being down at 390 and scaled to
    // 0.95 when half a second had passed.
    seconds(2.5f);  // 3 s of swaying
    EXPECT_NEAR(picture->getPositionY(), 400, 0.01);
    EXPECT_EQ(picture->getBlendFunc(), stage::BlendFunc::additive());
    // Partway through the exit, where the picture has begun to shrink and fade but the dialog
    // still exists.
    seconds(0.25f);
    EXPECT_LT(picture->getScale(), 1);
    EXPECT_LT(picture->getOpacity(), 255);
    seconds(0.3f);
    EXPECT_TRUE(childrenOf<BigWinDialogEx>(root).empty());
    // The dialog has already removed itself; this clears the button made for this round, so the
    // next round starts with just one below.
    root->removeAllChildren();
    belowTaps = 0;
  }
}

TEST_F(DialogTest, ExtendedRateItStaysAndNoThanksResetsTheCounter) {
  // A value other than 0, so that the reset by the second button can be seen.
  store().setInt("rate_counter", 7);
  RateDialogEx* dialog = RateDialogEx::create();
  root->addChild(dialog);
  seconds(0.5f);
  EXPECT_EQ(dialog->getContent()->getPositionY(), 0);
  EXPECT_EQ(dialog->getOverlay()->getOpacity(), 150);
  // The rating button is tapped first because it leaves the dialog open for the other one.
  tap({595.5f, 300});
  EXPECT_EQ(countSent("goAppStore"), 1);
  EXPECT_TRUE(store().getBool("rate_bool"));
  EXPECT_FALSE(dialog->isLeaving());
  tap({332.5f, 300});
  // The default of -1 tells a stored 0 from a key that is missing.
  EXPECT_EQ(store().getInt("rate_counter", -1), 0);
  EXPECT_TRUE(dialog->isLeaving());
  EXPECT_EQ(countPlayed("wm/sfx/button"), 2);
  seconds(0.2f);
  EXPECT_TRUE(childrenOf<RateDialogEx>(root).empty());
}

TEST_F(DialogTest, ConnectionErrorLeadsToTheLobbyFromEitherButtonAndIgnoresTapsOutside) {
  int classicMade = 0;
  int extendedMade = 0;
  stage::Scene* classic = nullptr;
  // Remembers the scene that the factory makes, so the test can check that this very scene ends up
  // running.
  ConnErrorDialog::setLobbyScene([&] {
    ++classicMade;
    return classic = stage::Scene::create();
  });
  ConnErrorDialogEx::setLobbyScene([&] {
    ++extendedMade;
    return stage::Scene::create();
  });

  for (stage::Vec2 button : {stage::Vec2{474.5f, 292.5f}, stage::Vec2{833, 578}}) {
    // The button replaces the running scene, so each round needs a new loading scene to put its
    // dialog on.
    stage::Scene* loading = stage::Scene::create();
    stage::Director::shared().replaceScene(loading);
    // A replaced scene takes over on a following frame, so one is run before the dialog is added.
    // After the tap, frames are run again before the running scene is compared.
    frames(1);
    ConnErrorDialog* dialog = ConnErrorDialog::create(0);
    loading->addChild(dialog);
    EXPECT_EQ(dialog->getContent()->getPositionY(), 640);
    seconds(0.5f);
    EXPECT_EQ(dialog->getContent()->getPositionY(), 0);
    EXPECT_EQ(dialog->getOverlay()->getOpacity(), 150);
    tap({100, 100});
    tap({700, 150});
    // The sum covers both factories, so a classic dialog calling the extended one would fail here
    // too.
    EXPECT_EQ(classicMade + extendedMade, 0);
    tap(button);
    EXPECT_EQ(classicMade, 1);
    frames(2);
    EXPECT_EQ(stage::Director::shared().getRunningScene(), classic);
    classicMade = 0;
  }
  EXPECT_EQ(countPlayed("sfx/button"), 2);

  stage::Scene* loading = stage::Scene::create();
  stage::Director::shared().replaceScene(loading);
  frames(1);
  ConnErrorDialogEx* extended = ConnErrorDialogEx::create(0);
  loading->addChild(extended);
  seconds(0.5f);
  tap({474.5f, 292.5f});
  EXPECT_EQ(extendedMade, 1);
  EXPECT_EQ(countPlayed("wm/sfx/button"), 1);
  // The factories are kept beyond this test and refer to its local variables, so both are replaced
  // by empty ones before those go out of scope.
  ConnErrorDialog::setLobbyScene({});
  ConnErrorDialogEx::setLobbyScene({});
}

}  // namespace
}  // namespace velmora
