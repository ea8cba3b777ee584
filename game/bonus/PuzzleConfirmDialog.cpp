/*
 * Builds the confirmation box and passes the player's answer to the delegate. init() leaves the
 * box at scale 0, so it stays unseen until show() pops it in. menuCancel() serves two buttons and
 * closes the box through dimiss(), while menuQuit() only reports the answer.
 */
#include "game/bonus/PuzzleConfirmDialog.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Menu.hpp"
#include "engine/render/Sprite.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

// Where the confirmation's parts sit (960 x 640 coordinates); it pops in and out as every classic
// dialog (kDialogPop).
struct ConfirmLayout {
  stage::Vec2 background;
  stage::Vec2 text;
  stage::Vec2 close;
  stage::Vec2 cancel;
  stage::Vec2 quit;
};
constexpr ConfirmLayout kLayout{
    .background = {480.5f, 320},
    .text = {490, 425},
    .close = {779.5f, 532.5f},
    .cancel = {384.5f, 211},
    .quit = {595.5f, 210.5f},
};

}  // namespace

using namespace stage;

PuzzleConfirmDialog* PuzzleConfirmDialog::create() { return initAndAutorelease(new PuzzleConfirmDialog); }

bool PuzzleConfirmDialog::init() {
  if (!Layer::init()) return false;
  setContentSize({960, 640});  // pops about the middle of the 960 x 640 area
  setScale(0);
  Sprite* bg = Util::create("gfx/img_dialog_bg.png");
  bg->setPosition(kLayout.background);
  addChild(bg);
  Sprite* text = Util::create("gfx/img_puzzle_context.png");
  text->setPosition(kLayout.text);
  addChild(text);
  MenuItemSprite* close = Util::cretaeMenuItem(this, "gfx/btn_close_dialog.png", &PuzzleConfirmDialog::menuCancel);
  close->setPosition(kLayout.close);
  MenuItemSprite* cancel = Util::cretaeMenuItem(this, "gfx/btn_puzzle_cancel.png", &PuzzleConfirmDialog::menuCancel);
  cancel->setPosition(kLayout.cancel);
  MenuItemSprite* quit = Util::cretaeMenuItem(this, "gfx/btn_puzzle_quit.png", &PuzzleConfirmDialog::menuQuit);
  quit->setPosition(kLayout.quit);
  menu = Menu::create(close, cancel, quit);
  menu->setPosition(0, 0);
  addChild(menu);
  LayerDialog* barrier = LayerDialog::create();
  // The barrier would otherwise block the dialog's own buttons too.
  barrier->addAllow(menu);
  addChild(barrier);
  return true;
}

void PuzzleConfirmDialog::show() {
  const auto& in = kDialogPop.in;
  runAction(act::seq(ScaleTo::create(in[0].seconds, in[0].scale), ScaleTo::create(in[1].seconds, in[1].scale)));
}

// Removal is the last step, so the shrinking is seen in full. The barrier is a child and goes with
// the dialog, not before.
void PuzzleConfirmDialog::dimiss() {
  const auto& out = kDialogPop.out;
  runAction(act::seq(ScaleTo::create(out[0].seconds, out[0].scale), ScaleTo::create(out[1].seconds, out[1].scale),
                     RemoveSelf::create()));
}

// With no delegate set, this plays the click and nothing more.
void PuzzleConfirmDialog::menuQuit(Ref*) {
  Util::playEffect("sfx/button");
  if (delegate != nullptr) delegate->onQuit();
}

void PuzzleConfirmDialog::menuCancel(Ref*) {
  Util::playEffect("sfx/button");
  // The delegate hears of the answer before the pop-out starts, while the dialog is still in the
  // scene.
  if (delegate != nullptr) delegate->onCancel();
  dimiss();
}

}  // namespace velmora
