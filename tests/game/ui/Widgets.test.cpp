// The shared widgets on a running Director: rolling labels, long-press buttons, shake, coin rain
// and the stock animations of Util.
#include <gtest/gtest.h>

#include "UiTestSupport.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Menu.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "game/ui/BMFontEx.hpp"
#include "game/ui/DollerLayer.hpp"
#include "game/ui/MenuItemEx.hpp"
#include "game/ui/ShakeAction.hpp"

namespace velmora {
namespace {

using testing::ShellTest;

TEST_F(ShellTest, RollingLabelDropsAtOnceAndCountsSmallGainsFrameByFrame) {
  BMFontEx* label = BMFontEx::create(1000, "gfx/zeusfont.fnt", true);
  root->addChild(label);
  EXPECT_EQ(label->getString(), "$1,000");
  // No frame has run since the update, so a loss has to be written inside update2Value itself.
  label->update2Value(400);
  EXPECT_EQ(label->getString(), "$400");

  BMFontEx* counter = BMFontEx::create(0, "gfx/zeusfont.fnt");
  root->addChild(counter);
  counter->update2Value(50);
  EXPECT_TRUE(logged("var:50, step:1"));
  std::vector<std::string> shown;
  for (int i = 0; i < 3; ++i) {
    frames(1);
    shown.push_back(counter->getString());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3"}));
  seconds(0.5f);
  EXPECT_EQ(counter->getString(), "50");

  // At 1111 a step, 180 steps make only 199,980, so counting alone would stop 20 short; the final
  // jump is what lands on the exact value.
  counter->update2Value(50 + 200000);  // too far to count: jumps when the 2 s are over
  EXPECT_TRUE(logged("var:200000, step:1111"));
  seconds(1.0f);
  EXPECT_LT(counter->getValue(), 200050);
  seconds(1.05f);
  EXPECT_EQ(counter->getString(), "200,050");

  // With false even a gain is shown at once: 50 more, the same distance that was counted up from 0
  // above, and no frame in between.
  counter->update2Value(200100, false);
  EXPECT_EQ(counter->getString(), "200,100");
}

TEST_F(ShellTest, LongPressFiresOnceAfterOneSecondAndTapStillFollows) {
  struct Case {
    float held;
    int longPresses;
  };
  // The two holds lie on either side of the one-second limit. The tap is expected in both, so a
  // long press does not use up the release that follows it.
  for (Case c : {Case{0.9f, 0}, Case{1.2f, 1}}) {
    SCOPED_TRACE(c.held);
    int taps = 0;
    int longs = 0;
    MenuItemEx* item = MenuItemEx::create(stage::Sprite::create("gfx/btn_spin.png"),
                                          stage::Sprite::create("gfx/btn_spin.png"),
                                          [&](stage::Ref*) { ++taps; }, [&](stage::Ref*) { ++longs; });
    item->setPosition(480, 320);
    stage::Menu* menu = stage::Menu::create(item);
    menu->setPosition(0, 0);
    root->addChild(menu);
    touchDown({480, 320});
    seconds(c.held);
    touchUp({480, 320});
    EXPECT_EQ(longs, c.longPresses);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(logged(">> checking, duration:"));
    // The callbacks hold references to this round's taps and longs, so the button has to leave the
    // scene before they go out of scope. It would also share its place with the next round's
    // button.
    menu->removeFromParent();
  }
}

TEST_F(ShellTest, ShakeStaysWithinItsStrengthAndEndsWhereItStarted) {
  stage::Node* node = stage::Node::create();
  node->setPosition(100, 200);
  root->addChild(node);
  // Half a second, with a strength of 5 across and 2 up and down: around (100, 200) that allows x
  // from 95 to below 105 and y from 198 to below 202.
  node->runAction(ShakeAction::create(0.5f, 5, 2));
  bool moved = false;
  for (int i = 0; i < 20; ++i) {
    frames(1);
    stage::Vec2 p = node->getPosition();
    EXPECT_GE(p.x, 95);
    EXPECT_LT(p.x, 105);
    EXPECT_GE(p.y, 198);
    EXPECT_LT(p.y, 202);
    // A node that never moved would also pass the bounds above, so at least one frame has to show
    // it off its start.
    moved = moved || p.x != 100 || p.y != 200;
  }
  EXPECT_TRUE(moved);
  seconds(0.5f);
  EXPECT_EQ(node->getPosition().x, 100);
  EXPECT_EQ(node->getPosition().y, 200);
}

TEST_F(ShellTest, CoinRainFallsFromOneBatchShakesTheSceneAndClearsItself) {
  // The backend keeps the draw calls for the count below. It lives on this test's stack, so the
  // Director has to let go of it before the test returns.
  stage::NullBackend backend;
  stage::Director::shared().setBackend(&backend);
  DollerLayer* rain = DollerLayer::create(0.5f);
  root->addChild(rain);
  EXPECT_EQ(rain->getBatch()->getChildrenCount(), 120u);
  EXPECT_EQ(countPlayed("sfx/coins_drop"), 1);
  EXPECT_TRUE(logged("pcs count:1"));
  frames(1);
  EXPECT_EQ(rain->getBatch()->getChildren().front()->isVisible(), false);  // waits the delay
  seconds(0.6f);
  EXPECT_TRUE(rain->getBatch()->getChildren().front()->isVisible());
  std::size_t batchCalls = 0;
  // The coins share the batch's texture, so they have to reach the backend as one call, however
  // many are falling.
  for (const auto& call : backend.calls()) batchCalls += call.texture.get() == rain->getBatch()->getTexture() ? 1 : 0;
  EXPECT_EQ(batchCalls, 1u);
  EXPECT_NE(root->getPosition().x, 0);  // the scene's first child shakes ...
  // That last coin starts at 2.88 s and lands at 3.68 s; by the end of this wait 0.6 + 3.2 = 3.8 s
  // and one frame have passed.
  seconds(3.2f);  // the last coin starts at 0.5 + 0.02 x 119 s and falls for 0.8 s
  EXPECT_EQ(rain->getBatch()->getChildrenCount(), 0u);
  EXPECT_EQ(root->getPosition().x, 0);  // ... and is back in place
  EXPECT_EQ(root->getPosition().y, 0);
  stage::Director::shared().setBackend(nullptr);

  // Created with false, this variant plays another sound and has to leave the root where it is.
  DollerLayerEx* quiet = DollerLayerEx::create(false, 0);
  root->addChild(quiet);
  EXPECT_EQ(countPlayed("wm/sfx/coins_get2"), 1);
  frames(2);
  EXPECT_EQ(root->getPosition().x, 0);
}

TEST_F(ShellTest, WaveEndsOnTheSecondScaleOfEachStep) {
  stage::Node* node = stage::Node::create();
  root->addChild(node);
  node->runAction(Util::wave(0.1f, 0.2f, 1));
  // Halfway the height is stretched by the second argument, 1 + 0.2, with the width at 1. After
  // the full second the height is back and the width stands at 1 + 0.1, so the node does not
  // finish at its original scale.
  seconds(0.5f);
  EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(node->getScaleY(), 1.2f);
  seconds(0.5f);
  EXPECT_FLOAT_EQ(node->getScaleX(), 1.1f);
  EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
}

TEST_F(ShellTest, ButtonImagesAreTintedForSelectedAndDisabled) {
  // One picture serves all three states, and the tint alone tells them apart: 255 leaves the
  // normal image as drawn, 90 darkens the other two.
  stage::MenuItemSprite* item = Util::cretaeMenuItem([](stage::Ref*) {}, "gfx/btn_buy.png");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getNormalImage()->getColor().r, 255);
  EXPECT_EQ(item->getSelectedImage()->getColor().r, 90);
  EXPECT_EQ(item->getDisabledImage()->getColor().g, 90);
}

class WideShellTest : public ShellTest {
 protected:
  // SetUp reads this through the virtual call when it makes the Director, so the override alone
  // widens the frame; the height stays 640.
  float frameWidth() const override { return 1136; }
};

// The extra width is split evenly, (1136 - 960) / 2 = 88, and the height has none to split. To
// cover the window the scale takes the larger ratio, 1136 / 960, over 640 / 640 = 1.
TEST_F(WideShellTest, OffsetsCentreTheAreaAndScaleCoversTheWindow) {
  EXPECT_FLOAT_EQ(Util::offsetX(), 88);
  EXPECT_FLOAT_EQ(Util::offsetY(), 0);
  EXPECT_FLOAT_EQ(Util::scale(), 1136.0f / 960.0f);
}

}  // namespace
}  // namespace velmora
