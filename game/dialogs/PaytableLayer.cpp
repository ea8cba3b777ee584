/*
 * Shows a machine's pay table as a row of pictures to leaf through, in a classic and an extended
 * look. init() gathers the pictures from the registry, their places and the look, and build()
 * makes the frame and buttons and shows page 0. After that menuNext() and menuPrev() move the
 * shared page index and _showPage() swaps the picture. The classic layer waits at scale 0 for
 * show(), while the extended one drops its panel in during init(). In both, closing_ lets the
 * closing motion start just once.
 */
#include "game/dialogs/PaytableLayer.hpp"

#include "engine/base/Log.hpp"
#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/render/Sprite.hpp"
#include "game/dialogs/DialogActions.hpp"
#include "game/slots/registry/MachineRegistry.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {

namespace {

// The pay-table pictures of the machine of that generation and number, from its registry record;
// none for a number without a machine.
std::vector<std::string> registryPages(slotmath::Generation generation, int number) {
  const slotmath::MachineRecord* m = slotmath::machineByNumber(generation, number);
  // An unknown number gives an empty list, which build() turns into a failed init().
  if (m == nullptr) return {};
  return {m->payTablePages.begin(), m->payTablePages.end()};
}

}  // namespace

std::vector<std::string> PaytableLayer::pagesFor(int type) { return registryPages(slotmath::Generation::Classic, type); }

PaytableLayer* PaytableLayer::create(int type) { return stage::initAndAutorelease(new PaytableLayer, type); }

bool PaytableLayer::init(int type) {
  if (!Layer::init()) return false;
  setContentSize({960, 640});  // pops about the middle of the 960 x 640 area
  static const Look look{.background = "gfx/img_dialog_bg.png",
                         .backgroundAt = {480.5f, 320},
                         .title = "gfx/img_paytable_title.png",
                         .titleAt = {479, 506.5f},
                         .close = "gfx/btn_close_dialog.png",
                         .closeAt = {779.5f, 532.5f},
                         .back = "gfx/btn_back2game.png",
                         .backAt = {486, 138},
                         .prev = "gfx/btn_prev.png",
                         .prevAt = {288, 138},
                         .next = "gfx/btn_next1.png",
                         .nextAt = {670, 138},
                         .sound = "sfx/button"};
  // One place per page, matched by index: page 2 goes to {480.5, 328}. The list must be at least
  // as long as the machine's page list, because _showPage() indexes both with the same number.
  if (!build(type, pagesFor(type), {{487, 328.5f}, {484.5f, 347}, {480.5f, 328}}, look, this,
             &PaytableLayer::menuCancel)) {
    return false;
  }
  setScale(0);
  return true;
}

// Fills holder with the frame and buttons and opens the first page. The look is read during the
// call, except for its sound, whose pointer is kept. closeHandler serves the close button alone,
// which lets the extended layer put its own motion there.
bool PaytableLayer::build(int type, std::vector<std::string> pagePictures, std::vector<stage::Vec2> positions,
                          const Look& look, stage::Node* holder, void (PaytableLayer::*closeHandler)(stage::Ref*)) {
  using namespace stage;
  machineType = type;
  pages = std::move(pagePictures);
  pagePositions = std::move(positions);
  sound_ = look.sound;
  // Remembered because later page changes must swap pictures in the same node: this layer in the
  // classic look, the inner panel in the extended one.
  holder_ = holder;
  // Tested before a child is added. From here on there is at least one page, so index 0 is valid
  // and the last index is not negative.
  if (pages.empty()) {
    stage::log(">> no pay table for machine %d", type);
    return false;
  }

  Sprite* bg = Sprite::create(look.background);
  bg->setPosition(look.backgroundAt);
  holder->addChild(bg);
  Sprite* title = Sprite::create(look.title);
  title->setPosition(look.titleAt);
  holder->addChild(title);

  Menu* menu = Menu::create();
  menu->setPosition(0, 0);
  LayerDialog* barrier = LayerDialog::create();
  // The barrier lets touches through to this menu; buttons put in another menu would need their
  // own addAllow().
  barrier->addAllow(menu);
  holder->addChild(barrier);
  holder->addChild(menu);
  MenuItemSprite* back = Util::cretaeMenuItem(this, look.back, &PaytableLayer::menuCancel);
  back->setPosition(look.backAt);
  menu->addChild(back);
  MenuItemSprite* close = Util::cretaeMenuItem(this, look.close, closeHandler);
  close->setPosition(look.closeAt);
  menu->addChild(close);
  prevButton = Util::cretaeMenuItem(this, look.prev, &PaytableLayer::menuPrev);
  prevButton->setPosition(look.prevAt);
  // Page 0 has nothing before it. The next button starts hidden as well when there is a single
  // page.
  prevButton->setVisible(false);
  menu->addChild(prevButton);
  nextButton = Util::cretaeMenuItem(this, look.next, &PaytableLayer::menuNext);
  nextButton->setPosition(look.nextAt);
  nextButton->setVisible(pages.size() > 1);
  menu->addChild(nextButton);

  page = 0;
  _showPage();
  return true;
}

void PaytableLayer::_showPage() {
  using namespace stage;
  // On the first call there is no child with this tag yet. Later it takes the old picture away,
  // which would otherwise stay beside the new one. The page index must already be in range here.
  holder_->removeChildByTag(kPageTag);
  pageSprite = Sprite::create(pages[static_cast<std::size_t>(page)]);
  pageSprite->setPosition(pagePositions[static_cast<std::size_t>(page)]);
  holder_->addChild(pageSprite, 0, kPageTag);
}

void PaytableLayer::menuNext(stage::Ref*) {
  Util::playEffect(sound_);
  const int last = static_cast<int>(pages.size()) - 1;
  if (page >= last) return;
  // The buttons are set from the page being left, before the index moves. With 3 pages, going from
  // page 1 finds 1 + 1 == 2, hides "next", shows "previous" and then opens page 2.
  if (page + 1 == last) nextButton->setVisible(false);
  prevButton->setVisible(true);
  ++page;
  _showPage();
}

void PaytableLayer::menuPrev(stage::Ref*) {
  Util::playEffect(sound_);
  // Keeps the index from going below 0 if a tap arrives on the first page; the click has sounded
  // by then.
  if (page <= 0) return;
  // Leaving page 1 leads to page 0, where "previous" has no use. "Next" comes back because a later
  // page now exists.
  if (page <= 1) prevButton->setVisible(false);
  nextButton->setVisible(true);
  --page;
  _showPage();
}

void PaytableLayer::menuCancel(stage::Ref*) {
  // dismiss() just starts the closing motion, so the members can still be read for the sound on
  // the next line.
  dismiss();
  Util::playEffect(sound_);
}

void PaytableLayer::show() {
  // A layer that is closing stays closing: stopAllActions() would otherwise drop the queued
  // removal.
  if (closing_) return;
  stopAllActions();
  runAction(dialogs::popIn());
}

void PaytableLayer::dismiss() {
  using namespace stage;
  if (closing_) return;
  closing_ = true;
  stopAllActions();
  // Removal is the last step of the sequence, so the layer is in the scene until the pop-out has
  // finished.
  runAction(Sequence::create(dialogs::popOut(), RemoveSelf::create()));
}

// Reads the extended generation's records, where the same number may mean another machine than in
// the classic one.
std::vector<std::string> PaytableLayerEx::pagesFor(int machine) {
  return registryPages(slotmath::Generation::Extended, machine);
}

PaytableLayerEx* PaytableLayerEx::create(int machine) { return stage::initAndAutorelease(new PaytableLayerEx, machine); }

bool PaytableLayerEx::init(int machine) {
  using namespace stage;
  if (!Layer::init()) return false;
  const Size win = Director::shared().getWinSize();
  // Starts fully transparent; shadeIn() darkens it once the build has succeeded.
  overlay = LayerColor::create({0, 0, 0, 0}, win.width, win.height);
  overlay->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(overlay);
  panel = Layer::create();
  addChild(panel);
  std::vector<Vec2> positions{{482.5f, 331}, {470.5f, 360.5f}};
  // Machine 4 has one place fewer. Its third page sits at {477, 329.5}; for other machines that is
  // the fourth page's place, and the third sits at {491.5, 327.5}. The order must follow the
  // registry's page order.
  if (machine != 4) positions.push_back({491.5f, 327.5f});
  positions.push_back({477, 329.5f});
  static const Look look{.background = "wm/gfx/img_dialog_bg.png",
                         .backgroundAt = {477.5f, 324.5f},
                         .title = "wm/gfx/img_paytable_title.png",
                         .titleAt = {466.5f, 518.5f},
                         .close = "wm/gfx/btn_close.png",
                         .closeAt = {781.5f, 550.5f},
                         .back = "wm/gfx/btn_back2game.png",
                         .backAt = {481.5f, 135},
                         .prev = "wm/gfx/btn_prev.png",
                         .prevAt = {278.5f, 135},
                         .next = "wm/gfx/btn_next1.png",
                         .nextAt = {682.5f, 135},
                         .sound = "wm/sfx/button"};
  // build() takes a handler of the base class, so the derived one is cast to that type. The call
  // is valid because the object behind it is a PaytableLayerEx.
  if (!build(machine, pagesFor(machine), std::move(positions), look, panel,
             static_cast<void (PaytableLayer::*)(stage::Ref*)>(&PaytableLayerEx::menuClose))) {
    return false;
  }
  // Started after build() has succeeded, so a machine without pages runs no motion. The panel is
  // put at its start height first, or it could be seen in place before dropping.
  panel->setPosition(0, dialogs::kDrop.startY);
  panel->runAction(dialogs::dropIn());
  overlay->runAction(dialogs::shadeIn());
  return true;
}

void PaytableLayerEx::menuClose(stage::Ref*) {
  using namespace stage;
  Util::playEffect(buttonSound());
  // Repeated taps still click but do not restart the motion, which would also cancel the pending
  // removal.
  if (closing_) return;
  closing_ = true;
  // Ends an opening drop still under way, so that it does not work against the rise.
  panel->stopAllActions();
  overlay->stopAllActions();
  overlay->runAction(dialogs::shadeOut());
  // The whole dialog goes when the panel has risen, taking the shade along, so shadeOut() should
  // last no longer than riseOut().
  panel->runAction(Sequence::create(dialogs::riseOut(), CallFunc::create([this] { removeFromParent(); })));
}

void PaytableLayerEx::menuCancel(stage::Ref* sender) {
  menuClose(sender);
  Util::playEffect(buttonSound());
}

}  // namespace velmora
