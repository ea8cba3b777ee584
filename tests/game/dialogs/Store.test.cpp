// The classic and extended stores and the options dialogs on a running Director.
#include <gtest/gtest.h>

#include <filesystem>

#include "DialogTestSupport.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/core/Menu.hpp"
#include "engine/render/BitmapFontLabel.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SystemFontLabel.hpp"
#include "game/dialogs/DialogOpeners.hpp"
#include "game/dialogs/OptionDialogEx.hpp"
#include "game/dialogs/OptionLayer.hpp"
#include "game/dialogs/StoreDialogEx.hpp"
#include "game/dialogs/StoreLayer.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/ui/RateDialog.hpp"
#include "game/ui/TitleBar.hpp"

namespace velmora {
namespace {

using testing::DialogTest;
namespace fs = std::filesystem;

// Centres of controls in the 960 x 640 area. The tests tap positions rather than call handlers, so
// drawing order and modal layers take part in the result.
constexpr stage::Vec2 kBuyNow{478.5f, 124.5f};
constexpr stage::Vec2 kChipsTab{332, 443};
constexpr stage::Vec2 kBoostersTab{626, 443};
constexpr stage::Vec2 kClose{779.5f, 532.5f};
// Rows count from the bottom, 40 apart: row 0 is at y 194, row 2 at 274 and row 5 at 394. Product
// numbers follow the same order but start at one, so row 0 sells 001 and row 5 sells 006.
stage::Vec2 row(int k) { return {476, 194 + 40.0f * static_cast<float>(k)}; }

TEST_F(DialogTest, StoreOpenedOnBoostersSellsTheLastBoosterPackOncePerTap) {
  StoreLayer* storeLayer = StoreLayer::create(2);
  root->addChild(storeLayer);
  // A new store has no size at all until show() starts the pop-in.
  EXPECT_EQ(storeLayer->getScale(), 0);
  storeLayer->show();
  // The pop-in overshoots: 0 to 1.1 in 0.15 s, then back to 1 in another 0.1 s.
  seconds(0.15f);
  EXPECT_FLOAT_EQ(storeLayer->getScale(), 1.1f);
  seconds(0.1f);
  EXPECT_FLOAT_EQ(storeLayer->getScale(), 1);

  EXPECT_EQ(storeLayer->visiblePage(), StoreLayer::kBoosters);
  EXPECT_FALSE(storeLayer->pageLayer(StoreLayer::kChips)->isVisible());
  // Nothing has been tapped yet, so this is the selection the page starts with. Its highlight
  // belongs at 194 + 5 * 40 = 394.
  EXPECT_EQ(storeLayer->selectedRow(StoreLayer::kBoosters), 5);
  EXPECT_EQ(storeLayer->highlight(StoreLayer::kBoosters)->getPosition(), (stage::Vec2{466, 394}));
  tap(kBuyNow);
  tap(kBuyNow);
  // The first request does not block the second: each tap sends its own message for the same
  // product.
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& m : sent) {
    EXPECT_EQ(m.name, "buy");
    EXPECT_EQ(m.params, (stage::BridgeParams{{"sku", "com.velmora.tovalo.bt006"}}));
  }
  EXPECT_EQ(countPlayed("sfx/button"), 2);
  // The store only asks: nothing is credited before the platform answers.
  EXPECT_EQ(account().getBoosters(), DataCenter::kDefaultBoosters);
}

TEST_F(DialogTest, StoreTabsKeepEachPagesOwnSelection) {
  StoreLayer* storeLayer = StoreLayer::create(1);
  root->addChild(storeLayer);
  storeLayer->show();
  seconds(0.3f);
  EXPECT_EQ(storeLayer->visiblePage(), StoreLayer::kChips);
  // Moves the chips page off its starting row, so that a selection shared between the pages would
  // show up after the tab change.
  tap(row(0));
  EXPECT_EQ(storeLayer->selectedRow(StoreLayer::kChips), 0);
  EXPECT_EQ(storeLayer->highlight(StoreLayer::kChips)->getPosition(), (stage::Vec2{453, 191}));

  tap(kBoostersTab);
  EXPECT_EQ(storeLayer->visiblePage(), StoreLayer::kBoosters);
  // Still the boosters page's own starting row, not the row 0 just chosen for chips.
  EXPECT_EQ(storeLayer->selectedRow(StoreLayer::kBoosters), 5);
  tap(row(2));
  EXPECT_EQ(storeLayer->highlight(StoreLayer::kBoosters)->getPosition(), (stage::Vec2{466, 274}));
  tap(kBuyNow);
  tap(kChipsTab);
  EXPECT_EQ(storeLayer->selectedRow(StoreLayer::kChips), 0);
  tap(kBuyNow);
  // The boosters purchase is first because it was tapped before going back to the chips tab. Each
  // message names the row selected on the page visible at that moment.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].params.at("sku"), "com.velmora.tovalo.bt003");
  EXPECT_EQ(sent[1].params.at("sku"), "com.velmora.tovalo.cp001");
  EXPECT_EQ(countPlayed("sfx/button"), 6);  // two rows, two tabs, two buys
}

TEST_F(DialogTest, StoreIsModalAndClosesWithItsButton) {
  // One button lies under the middle of the store and one near the corner of the screen; the store
  // has to keep touches from both.
  buttonBelow({480, 320});
  buttonBelow({60, 60});
  StoreLayer* storeLayer = StoreLayer::create(1);
  root->addChild(storeLayer);
  storeLayer->show();
  seconds(0.3f);
  tap({480, 320});
  tap({60, 60});
  EXPECT_EQ(belowTaps, 0);
  EXPECT_TRUE(sent.empty());

  tap(kClose);  // the pop-out's first frame runs with the tap's last one
  EXPECT_TRUE(storeLayer->isClosing());
  // Six frames of the pop-out have now run, counting the one inside the tap: 0.1 s, the moment of
  // the 1.1 overshoot. The shrink takes the next 0.15 s, and one more frame lets the removal
  // happen.
  frames(5);
  EXPECT_FLOAT_EQ(storeLayer->getScale(), 1.1f);
  seconds(0.15f);
  frames(1);
  EXPECT_TRUE(childrenOf<StoreLayer>(root).empty());
  // The same point that gave nothing under the store now reaches its button, so the touch block
  // went with the store.
  tap({60, 60});
  EXPECT_EQ(belowTaps, 1);
}

// On a screen wider than the 960 x 640 area the area is centred; a store popping in grows about the
// area's middle, not the screen's.
TEST_F(DialogTest, StorePopsAboutTheMiddleOfTheAreaOnAWideScreen) {
  stage::Director::shared().setFrameSize({1136, 640});
  stage::Director::shared().setDesignResolutionSize({1136, 640});
  // (1136 - 960) / 2 = 88 on each side. The numbers below depend on it, hence the fatal check.
  ASSERT_EQ(Util::offsetX(), 88);
  stage::Layer* area = stage::Layer::create();
  // The store is placed in a layer moved by the offset, so its own coordinates remain those of the
  // 960 x 640 area.
  area->setPosition(Util::offsetX(), Util::offsetY());
  root->addChild(area);
  StoreLayer* storeLayer = StoreLayer::create(1);
  area->addChild(storeLayer);
  storeLayer->show();
  seconds(0.15f);
  ASSERT_FLOAT_EQ(storeLayer->getScale(), 1.1f);
  // Taken while the store is at 1.1, because at scale 1 the centre of growth would make no
  // difference to the position.
  const stage::Vec2 close = storeLayer->closeButton()->convertToWorldSpaceAR({});
  // 568 + 1.1 * 299.5 = 897.45. Growing about the local point 568, half the screen's width, would
  // put the button at 888.65 instead, far outside the tolerance.
  EXPECT_NEAR(close.x, 88 + 480 + 1.1f * (779.5f - 480), 0.01);
  EXPECT_NEAR(close.y, 320 + 1.1f * (532.5f - 320), 0.01);
}

// As the double-up's offer to continue, whose own close button lies under the store's.
TEST_F(DialogTest, StoreOpenedOverAnotherModalDialogTakesItsTouches) {
  LayerDialog* offer = LayerDialog::create();
  root->addChild(offer);
  int offerTaps = 0;
  stage::MenuItem* offerClose = stage::MenuItem::create([&](stage::Ref*) { ++offerTaps; });
  offerClose->setContentSize({64, 64});
  // Only 5 units left of the store's close button and 64 wide, so a tap on kClose falls on both.
  offerClose->setPosition(774.5f, 532.5f);
  stage::Menu* offerMenu = stage::Menu::create(offerClose);
  offerMenu->setPosition(0, 0);
  root->addChild(offerMenu);
  // The menu is a sibling of the modal offer, not its child; it is registered with the offer so
  // that the offer lets its touches through.
  offer->addAllow(offerMenu);
  frames(1);

  StoreLayer* storeLayer = StoreLayer::create(2);
  root->addChild(storeLayer);
  storeLayer->show();
  seconds(0.3f);
  tap(kBuyNow);
  EXPECT_EQ(countSent("buy"), 1);
  tap(kClose);
  // The closing tap went to the store alone, although the offer allows its own menu.
  EXPECT_EQ(offerTaps, 0);
  EXPECT_TRUE(storeLayer->isClosing());
  seconds(0.3f);
  tap({774.5f, 532.5f});  // the store has gone: the offer's button works again
  EXPECT_EQ(offerTaps, 1);
}

// The whole purchase: the bar's buy button opens the store, "buy" goes out, the platform answers
// "purchase" (as the program's message handler does), the account credits it and the bar rolls.
TEST_F(DialogTest, PurchaseFromTheTitleBarCreditsTheProductAndRefreshesTheBar) {
  // Has to come before the tap on the bar, whose buttons open their dialogs through these openers.
  installDialogOpeners();
  // The bridge is shared by the whole process, so the listener's number is kept for removal at the
  // end. Left in place, it would go on crediting purchases in later tests.
  const int listener = stage::NativeBridge::shared().addListener([](const stage::BridgeMessage& m) {
    if (m.name == "purchase") DataCenter::sharedCenter()->purchaseSuccess(m.params.at("sku"));
  });
  TitleBar* bar = TitleBar::create(TitleBar::kLobby);
  root->addChild(bar);
  tap({246, 604.5f});
  // The opener makes the store a child of the bar, which is why the search starts there and not at
  // root.
  auto stores = childrenOf<StoreLayer>(bar);
  ASSERT_EQ(stores.size(), 1u);
  EXPECT_EQ(stores[0]->visiblePage(), StoreLayer::kChips);
  seconds(0.3f);
  tap({478, 124.5f});
  ASSERT_EQ(sent.size(), 1u);
  const std::string sku = sent[0].params.at("sku");
  // The sixth chip product: the chips page also starts on row 5 when nothing has been selected.
  EXPECT_EQ(sku, "com.velmora.tovalo.cp006");
  tap(kClose);  // the answer may come after the store has gone
  seconds(0.5f);
  // The pointers in stores must not be used from here on, since the store has left the tree.
  EXPECT_TRUE(childrenOf<StoreLayer>(bar).empty());

  const int64_t before = account().getChips();
  stage::NativeBridge::shared().post({"purchase", {{"sku", sku}}});
  // The message is posted to the bridge, and a frame passes for it to be delivered before the
  // account is read.
  frames(1);
  // The expected amount comes from the product table, so a price change needs no edit here. at()
  // throws for an unknown product, and the check above zero keeps an empty credit from passing.
  const int64_t credited = account().skuAmounts().at(sku);
  EXPECT_GT(credited, 0);
  EXPECT_EQ(account().getChips(), before + credited);
  EXPECT_EQ(countPlayed("sfx/buy"), 1);
  // The bar counts up to the new amount over time; its text is compared only after the roll has
  // had time to end.
  seconds(3.5f);
  EXPECT_EQ(bar->chipsLabel()->getString(), Util::formatMoney2(before + credited));
  stage::NativeBridge::shared().removeListener(listener);
}

TEST_F(DialogTest, TitleBarSettingsOpenTheOptions) {
  installDialogOpeners();
  TitleBar* bar = TitleBar::create(TitleBar::kLobby);
  root->addChild(bar);
  tap({809, 604});
  auto options = childrenOf<OptionLayer>(bar);
  ASSERT_EQ(options.size(), 1u);
  seconds(0.3f);
  EXPECT_FLOAT_EQ(options[0]->getScale(), 1);
  // The options have their close button at the same point as the classic store.
  tap({779.5f, 532.5f});
  seconds(0.3f);
  EXPECT_TRUE(childrenOf<OptionLayer>(bar).empty());
}

TEST_F(DialogTest, ExtendedStoreDropsInSellsAndLiftsAway) {
  StoreDialogEx* storeDialog = StoreDialogEx::create(1);
  root->addChild(storeDialog);
  // The extended store moves its panel instead of scaling: it starts a full screen height up,
  // falls 40 past its place by 0.3 s and rises back to 0 by 0.5 s.
  EXPECT_EQ(storeDialog->getPanel()->getPositionY(), 640);
  seconds(0.3f);
  EXPECT_NEAR(storeDialog->getPanel()->getPositionY(), -40, 0.01);
  EXPECT_EQ(storeDialog->getOverlay()->getOpacity(), 150);
  seconds(0.2f);
  EXPECT_EQ(storeDialog->getPanel()->getPositionY(), 0);

  EXPECT_EQ(storeDialog->highlight(StoreDialogEx::kChips)->getPosition(), (stage::Vec2{453, 393}));
  tap({466, 196});  // row 0
  tap({469.5f, 122});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params.at("sku"), "com.velmora.tovalo.cp001");
  EXPECT_EQ(countPlayed("wm/sfx/button"), 2);
  // Names are counted by exact match: the two "wm/sfx/button" sounds do not count as "sfx/button",
  // so this shows that the classic sound was not used.
  EXPECT_EQ(countPlayed("sfx/button"), 0);

  tap({781.5f, 550.5f});  // the lift's first frame runs with the tap's last one
  // Three frames have run, counting the one in the tap: 0.05 s, or half of a 0.1 s lift over 640.
  // One frame moves the panel about 107, so a tolerance of 15 catches a lift that is a frame early
  // or late.
  frames(2);
  EXPECT_NEAR(storeDialog->getPanel()->getPositionY(), 320, 15);
  EXPECT_LT(storeDialog->getOverlay()->getOpacity(), 150);
  seconds(0.05f);
  EXPECT_TRUE(childrenOf<StoreDialogEx>(root).empty());
}

// ---- options ---------------------------------------------------------------------------------

constexpr stage::Vec2 kSoundToggle{624.5f, 320};
constexpr stage::Vec2 kMusicToggle{624.5f, 379};
constexpr stage::Vec2 kNotifyToggle{624.5f, 437};

TEST_F(DialogTest, OptionTogglesTakeEffectAtOnceAndSurviveARestart) {
  // The process number in the name keeps test programs running side by side from sharing one file.
  const fs::path file = fs::path(::testing::TempDir()) / ("dialogs-options-" + std::to_string(::getpid()) + ".sqlite");
  fs::remove(file);
  // The data centre is dropped before the store is exchanged, so that none built on the earlier
  // store stays in use. The restart and the clean-up below keep the same order.
  DataCenter::replaceShared(nullptr);
  stage::KeyValueStore::setShared(stage::KeyValueStore::openFile(file.string()));

  OptionLayer* options = OptionLayer::create();
  root->addChild(options);
  options->show();
  seconds(0.3f);
  // Index 0 is the "on" picture and index 1 the "off" one.
  EXPECT_EQ(options->soundToggle()->getSelectedIndex(), 0u);  // on when never set
  EXPECT_EQ(options->musicToggle()->getSelectedIndex(), 0u);
  tap(kMusicToggle);
  // The fallback passed to getBool is the opposite of the expected value, here and in the checks
  // below. A setting that was never written would return the fallback and fail.
  EXPECT_FALSE(store().getBool("music_on", true));
  EXPECT_EQ(stage::Audio::shared().backgroundMusicVolume(), 0);
  EXPECT_EQ(options->musicToggle()->getSelectedIndex(), 1u);
  tap(kSoundToggle);
  EXPECT_FALSE(store().getBool("sound_on", true));
  EXPECT_EQ(stage::Audio::shared().effectsVolume(), 0);
  // Notifications go off and on again, so true must be found in the store even though the switch
  // ends where it began.
  tap(kNotifyToggle);
  tap(kNotifyToggle);
  EXPECT_TRUE(store().getBool("notify_on", false));
  tap(kSoundToggle);
  EXPECT_TRUE(store().getBool("sound_on", false));
  EXPECT_EQ(stage::Audio::shared().effectsVolume(), 1);
  // One sound for each tap: music once, sound twice, notifications twice.
  EXPECT_EQ(countPlayed("sfx/button"), 5);

  // A restart: the store file is opened again and a new dialog applies what it holds.
  root->removeAllChildren();
  // The dialogs are already off the tree here, so none is on screen while its settings are
  // exchanged. Opening the same file again is what proves that the values were written to disk.
  DataCenter::replaceShared(nullptr);
  stage::KeyValueStore::setShared(stage::KeyValueStore::openFile(file.string()));
  // Raises the volume by hand, so that the 0 expected below can only come from the new dialog
  // applying the stored setting.
  stage::Audio::shared().setBackgroundMusicVolume(1);
  OptionLayer* again = OptionLayer::create();
  root->addChild(again);
  EXPECT_FALSE(store().getBool("music_on", true));
  EXPECT_EQ(stage::Audio::shared().backgroundMusicVolume(), 0);
  EXPECT_EQ(again->musicToggle()->getSelectedIndex(), 1u);
  EXPECT_EQ(again->soundToggle()->getSelectedIndex(), 0u);
  root->removeAllChildren();
  DataCenter::replaceShared(nullptr);
  // The file-backed store is replaced before its file is deleted, and later tests get an empty
  // store in memory.
  stage::KeyValueStore::setShared(stage::KeyValueStore::inMemory());
  fs::remove(file);
}

// The desktop's mute key changes both settings under an open dialog: the dialog shows the change,
// so that its next tap flips from what is stored.
TEST_F(DialogTest, OptionTogglesFollowSettingsChangedWhileTheDialogIsOpen) {
  OptionLayer* options = OptionLayer::create();
  root->addChild(options);
  options->show();
  seconds(0.3f);
  // Created but never added to root, to show that being on screen is what makes a dialog follow
  // the settings.
  OptionDialogEx* extended = OptionDialogEx::create();
  store().setBool("sound_on", false);
  store().setBool("music_on", false);
  // One static call sets the volumes and also updates the switches of dialogs on screen, so code
  // that changes these settings elsewhere has to call it after writing them.
  OptionDialogBase::applyVolumes();
  EXPECT_EQ(options->soundToggle()->getSelectedIndex(), 1u);
  EXPECT_EQ(options->musicToggle()->getSelectedIndex(), 1u);
  EXPECT_EQ(options->notifyToggle()->getSelectedIndex(), 0u);
  EXPECT_EQ(extended->soundToggle()->getSelectedIndex(), 0u);  // not on screen: built from the store later
  tap(kMusicToggle);
  // The tap turned the stored "off" into "on". Had the switch still shown its old state, the same
  // tap would have written "off" again.
  EXPECT_TRUE(store().getBool("music_on", false));
  EXPECT_EQ(options->musicToggle()->getSelectedIndex(), 0u);
  // Removal from the parent may drop the last reference, so the test holds its own while it still
  // reads the switch. release() at the end balances it.
  options->retain();
  options->removeFromParent();
  store().setBool("sound_on", true);
  OptionDialogBase::applyVolumes();  // a dialog gone from the screen is no longer followed
  // The store now says "on", yet the switch keeps the "off" it had when the dialog left.
  EXPECT_EQ(options->soundToggle()->getSelectedIndex(), 1u);
  options->release();
}

TEST_F(DialogTest, OptionsShowTheUserIdCentredNearTheBottomOfTheBackground) {
  // Built before any id is stored: a missing id leaves only the prefix. The label is filled on
  // creation, so a second dialog is made after the id is set.
  OptionLayer* empty = OptionLayer::create();
  EXPECT_EQ(empty->uidLabel()->getString(), "UID: ");
  store().setString("uuid", "A1B2-C3");
  OptionLayer* options = OptionLayer::create();
  EXPECT_EQ(options->uidLabel()->getString(), "UID: A1B2-C3");
  EXPECT_EQ(options->uidLabel()->getParent(), options->background());
  EXPECT_EQ(options->uidLabel()->getPosition(),
            (stage::Vec2{options->background()->getContentSize().width / 2, 50}));
  EXPECT_EQ(options->uidLabel()->getFontName(), "Arial");
  EXPECT_EQ(options->uidLabel()->getFontSize(), 20);
  OptionDialogEx* extended = OptionDialogEx::create();
  // The extended dialog writes its prefix without a space and sits 10 units lower.
  EXPECT_EQ(extended->uidLabel()->getString(), "UID:A1B2-C3");
  EXPECT_EQ(extended->uidLabel()->getPositionY(), 40);
}

// The rating offer opens over the options and takes the touches while it is shown: its "rate it"
// button lies over the options' feedback button.
TEST_F(DialogTest, RatingOfferOpensOverTheOptionsAndTakesTheirTouches) {
  OptionLayer* options = OptionLayer::create();
  root->addChild(options);
  options->show();
  seconds(0.3f);
  tap({621, 260});
  // The offer is added under the options, so the options stay on screen beneath it.
  auto offers = childrenOf<RateDialog>(options);
  ASSERT_EQ(offers.size(), 1u);
  seconds(0.5f);
  tap({595.5f, 210.5f});
  EXPECT_EQ(countSent("goAppStore"), 1);
  // The tapped point is only about 26 units across and 7 up from the feedback button's centre, so
  // a touch that leaked through would have sent "feedback".
  EXPECT_EQ(countSent("feedback"), 0);
  EXPECT_TRUE(store().getBool("rate_bool"));
  tap({384.5f, 211});  // no thanks
  // The fallback of -1 tells a counter that was reset to 0 from one that was never stored.
  EXPECT_EQ(store().getInt("rate_counter", -1), 0);
  seconds(0.2f);
  EXPECT_TRUE(childrenOf<RateDialog>(options).empty());

  // The feedback button works once the offer has gone. Its message carries no parameters, and
  // sending it leaves the options open.
  tap({621, 204});
  EXPECT_EQ(countSent("feedback"), 1);
  EXPECT_TRUE(sent.back().params.empty());
  EXPECT_FALSE(options->isClosing());
}

TEST_F(DialogTest, ExtendedOptionsRateThroughTheStorePage) {
  OptionDialogEx* options = OptionDialogEx::create();
  root->addChild(options);
  seconds(0.5f);
  // Here the button sends the request at once, with no offer in between as in the classic options.
  tap({621.5f, 240});
  EXPECT_EQ(countSent("goAppStore"), 1);
  EXPECT_TRUE(store().getBool("rate_bool"));
  tap({620.5f, 361});
  EXPECT_FALSE(store().getBool("music_on", true));
  EXPECT_EQ(countPlayed("wm/sfx/button"), 2);
  tap({781.5f, 550.5f});
  seconds(0.2f);
  EXPECT_TRUE(childrenOf<OptionDialogEx>(root).empty());
}

}  // namespace
}  // namespace velmora
