// The booster chooser and the pay-table screens on a running Director.
#include <gtest/gtest.h>

#include <filesystem>

#include "DialogTestSupport.hpp"
#include "engine/core/Menu.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/dialogs/BoosterChoseLayer.hpp"
#include "game/dialogs/PaytableLayer.hpp"
#include "game/dialogs/StoreDialogEx.hpp"
#include "game/dialogs/StoreLayer.hpp"

namespace velmora {
namespace {

using testing::DialogTest;

// Both callbacks write to one list, so a test sees which came, in what order, and that nothing
// else was reported.
struct BoostSpy : BoosterChoseLayerDelegate {
  void onCancelBoost() override { events.emplace_back("cancel"); }
  void onUseBoost(int multiple) override { events.push_back("use " + std::to_string(multiple)); }
  std::vector<std::string> events;
};

// Centres of the classic chooser's buttons, counted from the bottom and 67 apart: index 0 is 2x at
// y 109.5, index 1 is 3x at 176.5 and index 2 is 5x at 243.5.
stage::Vec2 boostButton(int index) { return {174, 109.5f + 67.0f * static_cast<float>(index)}; }

// True when the node is a sprite showing the picture of the named file.
bool shows(stage::Node* node, const std::string& file) {
  // The cast gives null for a node that is not a sprite. Textures are compared by pointer, which
  // relies on the cache handing back the same texture for the same file.
  auto* sprite = dynamic_cast<stage::Sprite*>(node);
  return sprite != nullptr && sprite->getTexture() == stage::TextureCache::shared().addImage(file);
}

// Starts from the multiple now in the account, so a test has to set boosterMultiple before calling
// this. It returns with the opening animation just started; run some time before tapping.
BoosterChoseLayer* openChooser(stage::Node* parent, BoosterChoseLayerDelegate* delegate) {
  BoosterChoseLayer* chooser = BoosterChoseLayer::create(DataCenter::sharedCenter()->boosterMultiple);
  chooser->setAnchorPoint({0.15f, 0.05f});
  chooser->delegate = delegate;
  parent->addChild(chooser);
  chooser->show();
  return chooser;
}

TEST_F(DialogTest, ChooserOpenedWithFiveShowsItAsCancelAndTappingItEndsTheBoost) {
  account().boosterMultiple = 5;
  BoostSpy spy;
  BoosterChoseLayer* chooser = openChooser(root, &spy);
  // The panel unrolls in height alone: 0 at first, past its size to 1.1 at 0.15 s, then back to 1
  // by 0.25 s, with the width at 1 throughout.
  EXPECT_EQ(chooser->getScaleY(), 0);
  seconds(0.15f);
  EXPECT_FLOAT_EQ(chooser->getScaleY(), 1.1f);
  EXPECT_FLOAT_EQ(chooser->getScaleX(), 1);
  seconds(0.1f);
  EXPECT_FLOAT_EQ(chooser->getScaleY(), 1);
  EXPECT_TRUE(chooser->isCancelButton(5));
  EXPECT_TRUE(shows(chooser->buttonFor(5)->getNormalImage(), "gfx/img_cancelboost.png"));
  EXPECT_EQ(chooser->buttonFor(5)->getSelectedImage()->getColor(), (stage::Color3B{120, 120, 120}));
  for (int m : {2, 3, 10}) EXPECT_FALSE(chooser->isCancelButton(m)) << m;

  // Index 2 is the 5x button, which now carries the cancel picture. A multiple of 1 stands for no
  // boost.
  tap(boostButton(2));
  EXPECT_EQ(account().boosterMultiple, 1);
  EXPECT_EQ(spy.events, (std::vector<std::string>{"cancel"}));
  EXPECT_EQ(countPlayed("sfx/button"), 1);
  seconds(0.3f);
  EXPECT_TRUE(childrenOf<BoosterChoseLayer>(root).empty());
}

TEST_F(DialogTest, ChoosingThreeWhileTenIsActiveSwapsTheCancelButtonAndStaysOpen) {
  account().boosterMultiple = 10;
  // Empties the booster balance, so the choices that follow are made with nothing left.
  ASSERT_TRUE(account().subBoosters(account().getBoosters()));  // no balance check here
  BoostSpy spy;
  BoosterChoseLayer* chooser = openChooser(root, &spy);
  seconds(0.3f);
  EXPECT_TRUE(chooser->isCancelButton(10));
  tap(boostButton(1));
  EXPECT_EQ(account().boosterMultiple, 3);
  EXPECT_EQ(spy.events, (std::vector<std::string>{"use 3"}));
  EXPECT_TRUE(chooser->isCancelButton(3));
  EXPECT_FALSE(chooser->isCancelButton(10));
  EXPECT_TRUE(shows(chooser->buttonFor(10)->getNormalImage(), "gfx/btn_10x.png"));
  EXPECT_TRUE(shows(chooser->buttonFor(3)->getNormalImage(), "gfx/img_cancelboost.png"));
  // A closing chooser is gone after 0.3 s, so this wait shows that switching multiples does not
  // close it.
  seconds(0.5f);
  EXPECT_FALSE(chooser->isClosing());

  tap(boostButton(0));  // 2x; 3x turns back
  EXPECT_EQ(account().boosterMultiple, 2);
  EXPECT_FALSE(chooser->isCancelButton(3));
  EXPECT_EQ(spy.events.back(), "use 2");
  tap({700, 500});  // outside the panel
  EXPECT_TRUE(chooser->isClosing());
  EXPECT_EQ(account().boosterMultiple, 2);  // a tap outside keeps the choice
  seconds(0.3f);
  EXPECT_TRUE(childrenOf<BoosterChoseLayer>(root).empty());
}

TEST_F(DialogTest, ChooserBuyButtonOpensTheBoosterStoreWhichTakesTheTouches) {
  BoostSpy spy;
  BoosterChoseLayer* chooser = openChooser(root, &spy);
  seconds(0.3f);
  tap({174, 369.5f});
  auto stores = childrenOf<StoreLayer>(chooser);
  // Stops the test here if the store did not open, because the next line reads the first element.
  ASSERT_EQ(stores.size(), 1u);
  EXPECT_EQ(stores[0]->visiblePage(), StoreLayer::kBoosters);
  seconds(0.3f);
  // A tap outside the panel would normally close the chooser. That it is still open afterwards
  // shows that the store took the touch.
  tap({478.5f, 124.5f});  // the store's buy button, outside the chooser's own buttons
  ASSERT_EQ(countSent("buy"), 1);
  EXPECT_EQ(sent.back().params.at("sku"), "com.velmora.tovalo.bt006");
  EXPECT_FALSE(chooser->isClosing());
  tap({779.5f, 532.5f});  // the store's close button
  seconds(0.3f);
  EXPECT_TRUE(childrenOf<StoreLayer>(chooser).empty());
  EXPECT_FALSE(chooser->isClosing());
  // Buying and closing the store are not choices of a boost, so the delegate must not have heard
  // of them.
  EXPECT_TRUE(spy.events.empty());
}

TEST_F(DialogTest, ExtendedChooserUsesItsOwnLookAndDelegate) {
  struct SpyEx : BoosterChoseLayerDelegateEx {
    void onCancelBoost() override { ++cancels; }
    void onUseBoost(int m) override { used = m; }
    int cancels = 0;
    int used = 0;
  } spy;
  // Created with 1, so no button starts as a cancel button.
  BoosterChoseLayerEx* chooser = BoosterChoseLayerEx::create(1);
  chooser->delegate = &spy;
  root->addChild(chooser);
  chooser->show();
  seconds(0.3f);
  // The extended buttons are 64 apart, so the fourth, 10x, is at y 165.5 + 192 = 357.5.
  tap({96, 165.5f + 64 * 3});
  EXPECT_EQ(spy.used, 10);
  EXPECT_EQ(countPlayed("wm/sfx/button"), 1);
  tap({96, 427.5f});
  ASSERT_EQ(childrenOf<StoreDialogEx>(chooser).size(), 1u);
  seconds(0.6f);
  tap({469.5f, 122});
  EXPECT_EQ(sent.back().params.at("sku"), "com.velmora.tovalo.bt006");
  tap({781.5f, 550.5f});
  seconds(0.2f);
  // The same spot as the first tap. Since 10 is now active, tapping it again ends the boost
  // instead of choosing it.
  tap({96, 165.5f + 64 * 3});  // now a cancel button
  EXPECT_EQ(spy.cancels, 1);
  EXPECT_EQ(account().boosterMultiple, 1);
}

// ---- pay tables ------------------------------------------------------------------------------

TEST_F(DialogTest, PayTablePagesShowOnlyTheButtonsThatLeadSomewhere) {
  PaytableLayer* table = PaytableLayer::create(2);
  root->addChild(table);
  EXPECT_EQ(table->getScale(), 0);
  table->show();
  seconds(0.25f);
  EXPECT_FLOAT_EQ(table->getScale(), 1);
  // Checks the whole state of a page in one place. An ASSERT inside a lambda leaves the lambda
  // only, so the test goes on with the next page; the trace names the page that failed.
  auto pageShown = [&](int page, bool prev, bool next) {
    SCOPED_TRACE(page);
    EXPECT_EQ(table->getPage(), page);
    EXPECT_EQ(table->getPrevButton()->isVisible(), prev);
    EXPECT_EQ(table->getNextButton()->isVisible(), next);
    ASSERT_NE(table->getChildByTag(PaytableLayer::kPageTag), nullptr);
    EXPECT_EQ(table->getChildByTag(PaytableLayer::kPageTag), table->getPageSprite());
    // Counting the tagged children catches an old page left behind after turning, which a lookup
    // by tag would miss because it returns a single node.
    int tagged = 0;
    for (stage::Node* c : table->getChildren()) tagged += c->getTag() == PaytableLayer::kPageTag ? 1 : 0;
    EXPECT_EQ(tagged, 1);
    EXPECT_TRUE(shows(table->getPageSprite(), table->getPages()[static_cast<std::size_t>(page)]));
    EXPECT_EQ(table->getPageSprite()->getPosition(), table->getPagePositions()[static_cast<std::size_t>(page)]);
  };
  pageShown(0, false, true);
  tap({670, 138});
  pageShown(1, true, true);
  EXPECT_EQ(table->getPageSprite()->getPosition(), (stage::Vec2{484.5f, 347}));
  tap({670, 138});
  pageShown(2, true, false);
  tap({670, 138});  // hidden: nothing
  pageShown(2, true, false);
  tap({288, 138});
  pageShown(1, true, true);
  tap({288, 138});
  pageShown(0, false, true);
  // Five taps were made on the page buttons, but the one on the hidden next button makes no sound,
  // which leaves four.
  EXPECT_EQ(countPlayed("sfx/button"), 4);

  tap({486, 138});  // back to game
  EXPECT_EQ(countPlayed("sfx/button"), 5);
  seconds(0.3f);
  EXPECT_TRUE(childrenOf<PaytableLayer>(root).empty());
}

TEST_F(DialogTest, EachClassicMachineHasItsOwnTwoPagesAndTheSharedLinesPage) {
  namespace fs = std::filesystem;
  const std::vector<std::pair<int, std::string>> firstPages{
      {1, "gfx/img_pt1_athena.png"}, {2, "gfx/img_pt1_zeus.png"}, {3, "gfx/img_pt1_hena.png"},
      {4, "gfx/img_pt1_ares.png"},   {5, "gfx/img_pt1_5.png"},    {6, "gfx/img_pt1_6.png"},
      {7, "gfx/img_pt1_7.png"}};
  for (const auto& [type, first] : firstPages) {
    SCOPED_TRACE(type);
    const auto pages = PaytableLayer::pagesFor(type);
    // The size is asserted before pages are read by index. The middle page has no expected name
    // here and is checked for existence alone.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], first);
    EXPECT_EQ(pages[2], "gfx/img_pt3.png");
    // The pages are content made from the machine's catalogue; every one must be there.
    for (const auto& p : pages) EXPECT_TRUE(fs::exists(testing::kAssets + "/" + p)) << p;
  }
  // The two ends of the range behave differently: type 0, below the first machine, gives an empty
  // page list, while creating a table for 8, past the last, gives null.
  EXPECT_TRUE(PaytableLayer::pagesFor(0).empty());
  EXPECT_EQ(PaytableLayer::create(8), nullptr);
}

TEST_F(DialogTest, ExtendedMachineFourPagesThroughThreePagesAndDropsAway) {
  // Machine 1 has four pages, whereas machine 4, opened below, has no pt3 page and so only three.
  EXPECT_EQ(PaytableLayerEx::pagesFor(1),
            (std::vector<std::string>{"wm/gfx/img_pt1_1.png", "wm/gfx/img_pt2_1.png", "wm/gfx/img_pt3_1.png",
                                      "wm/gfx/img_pt4.png"}));
  PaytableLayerEx* table = PaytableLayerEx::create(4);
  root->addChild(table);
  // Unlike the classic table, this one needs no show(): it starts one screen height up and drops
  // in by itself once it is on the running scene.
  EXPECT_EQ(table->getPanel()->getPositionY(), 640);
  seconds(0.5f);
  EXPECT_EQ(table->getPanel()->getPositionY(), 0);
  EXPECT_EQ(table->getOverlay()->getOpacity(), 150);
  std::vector<std::string> seen{table->getPages()[0]};
  EXPECT_EQ(table->getPanel()->getChildByTag(PaytableLayer::kPageTag), table->getPageSprite());
  // Three taps on a table of three pages: the page index goes 1, 2 and stays at 2, because the
  // next button is hidden on the last page. That is why the last picture is expected twice.
  for (int i = 0; i < 3; ++i) {
    tap({682.5f, 135});
    seen.push_back(table->getPages()[static_cast<std::size_t>(table->getPage())]);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"wm/gfx/img_pt1_4.png", "wm/gfx/img_pt2_4.png", "wm/gfx/img_pt4.png",
                                            "wm/gfx/img_pt4.png"}));
  EXPECT_FALSE(table->getNextButton()->isVisible());
  EXPECT_EQ(table->getPageSprite()->getPosition(), (stage::Vec2{477, 329.5f}));

  tap({481.5f, 135});  // back to game: close, then the button sound once more
  // Two page turns give two sounds, and the button back to the game gives two more.
  EXPECT_EQ(countPlayed("wm/sfx/button"), 2 + 2);  // the third next tap found the button hidden
  seconds(0.15f);
  EXPECT_TRUE(childrenOf<PaytableLayerEx>(root).empty());
}

}  // namespace
}  // namespace velmora
