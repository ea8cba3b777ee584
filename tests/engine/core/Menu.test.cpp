/*
 * Drives menus through the director's touch queue and checks which item is selected and whose
 * callback runs. MenuTest puts an empty scene on stage, and its items append their names to a
 * shared log when activated. Queued touches and keys have no effect until a frame is stepped, so
 * tap() and key() step one themselves while touch() leaves that to the test. ShortcutTest reuses
 * the fixture to show that a key press follows the same rules as a finger on the button.
 */
#include "engine/core/Menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layer.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/TouchDispatcher.hpp"
#include "tests/engine/core/EngineTest.hpp"

namespace stage {
namespace {

// An image stand-in: a node of a size.
Node* image(float w, float h) {
  Node* n = Node::create();
  n->setContentSize({w, h});
  return n;
}

class MenuTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    // The base has to come first because it creates the fresh director that the scene is given to.
    // The frame at the end makes the scene current before a test queues touches.
    EngineTest::SetUp();
    scene = Scene::create();
    Director::shared().runWithScene(scene);
    frames(1);
  }
  // An item of 100 x 50 centred at (x, y) that logs its activation.
  MenuItemSprite* item(const std::string& name, float x, float y) {
    // The three images are the normal, selected and disabled looks, in that order. The name is
    // captured by value because the callback outlives this call.
    MenuItemSprite* i = MenuItemSprite::create(image(100, 50), image(100, 50), image(100, 50),
                                               [this, name](Ref*) { log.push_back(name); });
    i->setPosition(x, y);
    return i;
  }
  void touch(TouchPhase phase, Vec2 p) { Director::shared().queueTouch(phase, 1, p); }
  void tap(Vec2 p) {
    // Both phases go into the queue before the step, so a whole tap is handled within one frame.
    touch(TouchPhase::Began, p);
    touch(TouchPhase::Ended, p);
    frames(1);
  }
  Scene* scene = nullptr;
  std::vector<std::string> log;
};

TEST_F(MenuTest, AnItemIsSelectedOnDownAndActivatedOnReleaseInside) {
  MenuItemSprite* spin = item("spin", 869, 76.5f);
  Menu* menu = Menu::create(spin);
  scene->addChild(menu);
  // The item covers x from 819 to 919 and y from 51.5 to 101.5, so this point and the release at
  // (901, 91) are both inside.
  touch(TouchPhase::Began, {900, 90});
  frames(1);
  EXPECT_TRUE(spin->isSelected());
  EXPECT_TRUE(spin->getSelectedImage()->isVisible());
  EXPECT_FALSE(spin->getNormalImage()->isVisible());
  EXPECT_TRUE(log.empty());
  touch(TouchPhase::Ended, {901, 91});
  frames(1);
  EXPECT_FALSE(spin->isSelected());
  EXPECT_TRUE(spin->getNormalImage()->isVisible());
  EXPECT_EQ(log, (std::vector<std::string>{"spin"}));
}

TEST_F(MenuTest, ReleasingOutsideTheItemDoesNotActivateIt) {
  MenuItemSprite* a = item("a", 100, 100);
  scene->addChild(Menu::create(a));
  touch(TouchPhase::Began, {100, 100});
  touch(TouchPhase::Moved, {300, 300});
  frames(1);
  EXPECT_FALSE(a->isSelected());  // tracking: the finger left the item
  touch(TouchPhase::Ended, {300, 300});
  frames(1);
  EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, TheFingerCanSlideOntoAnotherItemOfTheMenu) {
  MenuItemSprite* a = item("a", 100, 100);
  MenuItemSprite* b = item("b", 300, 100);
  scene->addChild(Menu::create(a, b));
  touch(TouchPhase::Began, {100, 100});
  // The touch began on a, but the selection follows the finger, so b is the one activated on
  // release.
  touch(TouchPhase::Moved, {300, 100});
  frames(1);
  EXPECT_FALSE(a->isSelected());
  EXPECT_TRUE(b->isSelected());
  touch(TouchPhase::Ended, {300, 100});
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(MenuTest, DisabledHiddenAndCoveredItemsIgnoreTaps) {
  MenuItemSprite* a = item("a", 100, 100);
  MenuItemSprite* b = item("b", 300, 100);
  MenuItemSprite* c = item("c", 500, 100);
  Menu* menu = Menu::create(a, b, c);
  scene->addChild(menu);
  a->setEnabled(false);
  EXPECT_TRUE(a->getDisabledImage()->isVisible());
  b->setVisible(false);
  tap({100, 100});
  tap({300, 100});
  EXPECT_TRUE(log.empty());
  // A modal barrier at -129 that swallows keeps every touch from the menu at -128.
  Layer* modal = addModalBarrier(scene);
  tap({500, 100});
  EXPECT_TRUE(log.empty());
  modal->removeFromParent();
  tap({500, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"c"}));
  menu->setVisible(false);
  tap({500, 100});
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(MenuTest, AnItemMayRemoveItsMenuFromItsOwnCallback) {
  // The menu is created empty so that the callback can capture it before the item exists.
  Menu* menu = Menu::create();
  MenuItemSprite* close = MenuItemSprite::create(image(100, 50), nullptr, [&](Ref* sender) {
    log.push_back(sender == menu->getChildren()[0] ? "close" : "?");
    // Runs while the item is still handling its touch, so the menu and the item must survive until
    // the callback returns.
    menu->removeFromParent();
  });
  close->setPosition(480, 320);
  menu->addChild(close);
  scene->addChild(menu);
  tap({480, 320});
  EXPECT_EQ(log, (std::vector<std::string>{"close"}));
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(MenuTest, ATagAndAUserObjectTravelWithTheItem) {
  Node* payload = Node::create();
  MenuItemSprite* card = item("card", 480, 320);
  card->setTag(5);
  card->setUserObject(payload);
  scene->addChild(Menu::create(card));
  Ref* seen = nullptr;
  // Takes the place of the logging callback that item() installed.
  card->setCallback([&](Ref* sender) { seen = static_cast<Node*>(sender)->getUserObject(); });
  tap({480, 320});
  EXPECT_EQ(seen, payload);
  EXPECT_EQ(card->getTag(), 5);
}

TEST_F(MenuTest, AToggleShowsTheNextItemOnEachActivation) {
  MenuItemSprite* on = MenuItemSprite::create(image(80, 40), nullptr, {});
  MenuItemSprite* off = MenuItemSprite::create(image(80, 40), nullptr, {});
  std::vector<std::size_t> indexes;
  MenuItemToggle* toggle = MenuItemToggle::create(
      [&](Ref* sender) { indexes.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); }, {on, off});
  toggle->setPosition(200, 200);
  scene->addChild(Menu::create(toggle));
  EXPECT_EQ(toggle->getSelectedItem(), on);
  tap({200, 200});
  tap({200, 200});
  tap({200, 200});
  // The index has already moved on when the callback runs, so the first tap reports 1, and the
  // third is back at 1 after passing 0.
  EXPECT_EQ(indexes, (std::vector<std::size_t>{1, 0, 1}));
  EXPECT_EQ(toggle->getSelectedItem(), off);
  // Just the item on show is a child of the toggle; the other is detached but must stay alive for
  // its next turn.
  EXPECT_EQ(off->getParent(), toggle);
  EXPECT_EQ(on->getParent(), nullptr);
}

TEST_F(MenuTest, AnItemIsHitWhereItIsDrawnUnderScaleAndRotation) {
  MenuItemSprite* a = item("a", 480, 320);
  a->setScale(2);
  scene->addChild(Menu::create(a));
  // Scaled by 2 the item reaches 100 to each side of its centre, unscaled just 50, so an offset of
  // 90 tells the two apart.
  tap({480 + 90, 320});  // inside only because of the scale
  EXPECT_EQ(log.size(), 1u);
  a->setScale(1);
  a->setRotation(90);  // now 50 wide and 100 tall
  // Turned, the item reaches 25 sideways and 50 up and down. This tap at 40 misses and the next
  // one at 40 hits, which adds one entry to the log.
  tap({480 + 40, 320});
  tap({480, 320 + 40});
  EXPECT_EQ(log.size(), 2u);
}

}  // namespace
}  // namespace stage

namespace stage {
namespace {

// Keyboard shortcuts press a button through the touch it would get.
class ShortcutTest : public MenuTest {
 protected:
  // Stepping after each key change lets a test look at the button between down and up.
  void key(const std::string& name, bool down) {
    Director::shared().queueShortcut(name, down);
    frames(1);
  }
};

TEST_F(ShortcutTest, AKeyPressesTheVisibleButtonWithItsShortcutAsATap) {
  MenuItemSprite* spin = item("spin", 869, 76.5f);
  MenuItemSprite* bet = item("bet", 300, 76.5f);
  spin->setShortcut("spin");
  bet->setShortcut("bet+");
  scene->addChild(Menu::create(spin, bet));
  key("spin", true);
  EXPECT_TRUE(spin->isSelected()) << "held down, the button shows pressed";
  EXPECT_TRUE(log.empty());
  key("spin", false);
  EXPECT_EQ(log, (std::vector<std::string>{"spin"}));
  key("bet+", true);
  key("bet+", false);
  key("bet-", true);  // no button has it
  key("bet-", false);
  EXPECT_EQ(log, (std::vector<std::string>{"spin", "bet"}));
}

TEST_F(ShortcutTest, WhereATapDoesNothingSoDoesTheKey) {
  MenuItemSprite* spin = item("spin", 869, 76.5f);
  spin->setShortcut("spin");
  Menu* menu = Menu::create(spin);
  scene->addChild(menu);
  // Three obstacles are tried one at a time, and each is lifted before the next, so a press
  // getting through would show which check failed to block it. The final press proves that the
  // shortcut itself works.
  spin->setEnabled(false);
  key("spin", true);
  key("spin", false);
  spin->setEnabled(true);
  menu->setVisible(false);
  key("spin", true);
  key("spin", false);
  menu->setVisible(true);
  Layer* modal = addModalBarrier(scene);
  key("spin", true);
  key("spin", false);
  EXPECT_TRUE(log.empty()) << "disabled, hidden, under a modal barrier: no press";
  modal->removeFromParent();
  key("spin", true);
  key("spin", false);
  EXPECT_EQ(log, (std::vector<std::string>{"spin"}));
}

TEST_F(ShortcutTest, TheButtonOnScreenOfTwoTakesTheKeyAndACancelPressesNothing) {
  MenuItemSprite* spin = item("spin", 869, 76.5f);
  MenuItemSprite* stop = item("stop", 600, 76.5f);
  spin->setShortcut("spin");
  stop->setShortcut("spin");
  scene->addChild(Menu::create(spin, stop));
  // Both buttons share one shortcut, so visibility decides which of them gets the press.
  stop->setVisible(false);
  key("spin", true);
  key("spin", false);
  spin->setVisible(false);
  stop->setVisible(true);
  key("spin", true);
  key("spin", false);
  EXPECT_EQ(log, (std::vector<std::string>{"spin", "stop"}));
  key("spin", true);
  // Cancelling while the key is down must drop the pending press, so the key-up that follows finds
  // nothing to activate and the log stays at two entries.
  Director::shared().cancelShortcuts();
  frames(1);
  key("spin", false);
  EXPECT_FALSE(stop->isSelected());
  EXPECT_EQ(log.size(), 2u) << "a cancelled key presses nothing";
}

}  // namespace
}  // namespace stage
