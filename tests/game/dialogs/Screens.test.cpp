// Every dialog drawn off-screen after it has settled, saved as a PNG under the build tree
// ("dialog-shots/") for a look, with a check that the picture shows content and no placeholder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "DialogTestSupport.hpp"
#include "engine/render/OffscreenBackend.hpp"
#include "game/dialogs/BigWinDialog.hpp"
#include "game/dialogs/BigWinDialogEx.hpp"
#include "game/dialogs/ConnErrorDialog.hpp"
#include "game/dialogs/RateDialogEx.hpp"
#include "game/dialogs/BoosterChoseLayer.hpp"
#include "game/dialogs/CongratDialog.hpp"
#include "game/dialogs/ExpTipsLayer.hpp"
#include "game/dialogs/LevelupDialog.hpp"
#include "game/dialogs/OptionDialogEx.hpp"
#include "game/dialogs/OptionLayer.hpp"
#include "game/dialogs/PaytableLayer.hpp"
#include "game/dialogs/StoreDialogEx.hpp"
#include "game/dialogs/StoreLayer.hpp"
#include "game/ui/TitleBar.hpp"
#include "tests/support/Pictures.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Runs the dialogs on the null backend and attaches a 960 x 640 off-screen backend just for the
// frame that becomes a picture. A test adds a dialog to root, lets its animation run with
// seconds(), calls shot() and removes the dialog before adding the next, so that dialogs do not
// pile up in later pictures. The fixture owns the backend and the Director borrows a raw pointer
// to it, so the pointer has to be cleared before the fixture goes.
class DialogScreens : public testing::DialogTest {
 protected:
  // The base set-up comes first: root, which the stripes are added to, belongs to the base
  // fixture.
  void SetUp() override {
    DialogTest::SetUp();
    backend_ = stage::OffscreenBackend::create(960, 640);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so shot() never runs without a
    // backend.
    ASSERT_NE(backend_, nullptr);
    stage::Director::shared().setClearColor({40, 90, 60, 255});
    // A busy screen below, so that dimming and modal layers show.
    for (int i = 0; i < 6; ++i) {
      // Six stripes of 160 cover the width of 960. Red runs 60, 90, ... 210 and so stays inside a
      // byte.
      auto* stripe = stage::LayerColor::create({static_cast<uint8_t>(60 + 30 * i), 70, 140, 255}, 160, 640);
      stripe->setPosition(160.0f * static_cast<float>(i), 0);
      root->addChild(stripe, -2);
    }
    // Succeeds when the directory is already there, so repeated runs can share it.
    fs::create_directories(dir());
  }
  void TearDown() override {
    stage::Director::shared().setBackend(nullptr);
    DialogTest::TearDown();
  }
  static fs::path dir() { return fs::path(VELMORA_BINARY_DIR) / "dialog-shots"; }

  // Draws one frame (the others run on the null backend), saves it and checks that no picture was
  // missing (drawn as the placeholder) since the last shot; the picture must look drawn.
  void shot(const std::string& name) {
    // The shot advances the scene by one frame as well as drawing it. The backend is detached
    // straight after, and the picture is then read from backend_ itself.
    stage::Director::shared().setBackend(backend_.get());
    frames(1);
    stage::Director::shared().setBackend(nullptr);
    const fs::path file = dir() / (name + ".png");
    // A failed save leaves shot() but not the calling test. checked_ then stays where it was, so
    // the next shot still looks at these log lines.
    ASSERT_TRUE(backend_->saveScreenshot(file.string())) << file;
    EXPECT_EQ(testsupport::blankReason(backend_->capture()), "") << name;
    // Only lines added since the last shot are searched: with 12 already checked and 15 present,
    // entries 12 to 14. This ties a missing picture to the dialog that asked for it, and relies on
    // lines only growing during a test.
    for (std::size_t i = checked_; i < lines.size(); ++i) EXPECT_EQ(lines[i].find("placeholder"), std::string::npos) << name << ": " << lines[i];
    checked_ = lines.size();
  }
  std::size_t checked_ = 0;
  [[nodiscard]] stage::Color4B at(int x, int y) const { return backend_->pixelAt(x, y); }

  std::unique_ptr<stage::OffscreenBackend> backend_;
};

TEST_F(DialogScreens, StoreOptionsAndPayTablesSettle) {
  TitleBar* bar = TitleBar::create(TitleBar::kGame);
  root->addChild(bar);
  StoreLayer* storeLayer = StoreLayer::create(1);
  root->addChild(storeLayer);
  storeLayer->show();
  seconds(0.3f);
  shot("store-chips");
  // The handler is called directly with no sender. No wait follows, since the single frame inside
  // shot() must already show the other page.
  storeLayer->menuBoostersTab(nullptr);
  shot("store-boosters");
  storeLayer->removeFromParent();

  OptionLayer* options = OptionLayer::create();
  root->addChild(options);
  options->show();
  seconds(0.3f);
  shot("options");
  options->menuRate(nullptr);
  seconds(0.5f);
  shot("options-rate");
  // The rating offer is a child of the options, so it leaves with them.
  options->removeFromParent();

  for (int type : {1, 2, 7}) {
    PaytableLayer* table = PaytableLayer::create(type);
    root->addChild(table);
    table->show();
    seconds(0.3f);
    shot("paytable-" + std::to_string(type) + "-page1");
    if (type == 2) {
      table->menuNext(nullptr);
      shot("paytable-2-page2");
      table->menuNext(nullptr);
      shot("paytable-2-page3");
    }
    table->removeFromParent();
  }
}

TEST_F(DialogScreens, CelebrationsAndChooserSettle) {
  BigWinDialog* big = BigWinDialog::create();
  root->addChild(big);
  big->show();
  // Late enough for the pop-in to be over and coins to be in flight, and well before the dialog
  // closes itself at 4 s.
  seconds(1.2f);
  shot("bigwin");
  big->removeFromParent();

  // Enough experience to take a new account to level 7, which the dialog reads when it is created.
  account().addXp(account().levelThreshold(6));
  LevelupDialog* level = LevelupDialog::create();
  root->addChild(level);
  // This dialog has no show() call: its animation starts once it is in the running tree. At 0.7 s
  // the picture has landed and has not begun to fade.
  seconds(0.7f);
  shot("levelup");
  level->removeFromParent();

  CongratDialog* congrat = CongratDialog::create(123456);
  root->addChild(congrat);
  seconds(0.8f);
  shot("congrat");
  congrat->removeFromParent();

  // The note displays ten times the stored bonus, so the bonus is set before expINC() fills in the
  // text.
  account().setExpBonus(account().getBet(4));
  ExpTipsLayer* tips = ExpTipsLayer::create();
  root->addChild(tips);
  tips->expINC();
  seconds(0.2f);
  shot("exptips");
  tips->removeFromParent();

  account().boosterMultiple = 3;
  BoosterChoseLayer* chooser = BoosterChoseLayer::create(3);
  chooser->setAnchorPoint({0.15f, 0.05f});
  root->addChild(chooser);
  chooser->show();
  seconds(0.3f);
  shot("booster");
  chooser->removeFromParent();
}

TEST_F(DialogScreens, ExtendedDialogsSettle) {
  StoreDialogEx* storeDialog = StoreDialogEx::create(2);
  // The extended dialogs in this test get no show(); adding them to root is enough to start them.
  root->addChild(storeDialog);
  seconds(0.6f);
  shot("store-ex");
  storeDialog->removeFromParent();
  OptionDialogEx* options = OptionDialogEx::create();
  root->addChild(options);
  seconds(0.6f);
  shot("options-ex");
  options->removeFromParent();
  // Machines 3 and 4 bring their pages in their packs; machine 1 ships with the game.
  PaytableLayerEx* table = PaytableLayerEx::create(1);
  root->addChild(table);
  seconds(0.6f);
  shot("paytable-ex-1");
  table->removeFromParent();
  account().addXp(account().levelThreshold(4));
  LevelupDialogEx* level = LevelupDialogEx::create();
  root->addChild(level);
  seconds(0.7f);
  shot("levelup-ex");
  level->removeFromParent();
  CongratDialogEx* congrat = CongratDialogEx::create(98765);
  root->addChild(congrat);
  seconds(0.8f);
  shot("congrat-ex");
  congrat->removeFromParent();
  BigWinDialogEx* big = BigWinDialogEx::create(true);
  root->addChild(big);
  seconds(1.2f);
  shot("bigwin-ex");
  big->removeFromParent();
  RateDialogEx* rate = RateDialogEx::create();
  root->addChild(rate);
  seconds(0.6f);
  shot("rate-ex");
  rate->removeFromParent();
  ConnErrorDialog* error = ConnErrorDialog::create(0);
  root->addChild(error);
  seconds(0.6f);
  shot("conn-error");
  error->removeFromParent();
  ConnErrorDialogEx* errorEx = ConnErrorDialogEx::create(0);
  root->addChild(errorEx);
  seconds(0.6f);
  shot("conn-error-ex");
}

}  // namespace
}  // namespace velmora
