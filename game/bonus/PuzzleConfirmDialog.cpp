#include "game/bonus/PuzzleConfirmDialog.hpp"

#include "engine/core/Actions.hpp"
#include "engine/core/Menu.hpp"
#include "engine/render/Sprite.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {

using namespace stage;

PuzzleConfirmDialog* PuzzleConfirmDialog::create() { return initAndAutorelease(new PuzzleConfirmDialog); }

bool PuzzleConfirmDialog::init() {
  if (!Layer::init()) return false;
  setContentSize({960, 640});  // pops about the middle of the 960 x 640 area
  setScale(0);
  Sprite* bg = Util::create("gfx/img_dialog_bg.png");
  bg->setPosition(480.5f, 320);
  addChild(bg);
  Sprite* text = Util::create("gfx/img_puzzle_context.png");
  text->setPosition(490, 425);
  addChild(text);
  MenuItemSprite* close = Util::cretaeMenuItem(this, "gfx/btn_close_dialog.png", &PuzzleConfirmDialog::menuCancel);
  close->setPosition(779.5f, 532.5f);
  MenuItemSprite* cancel = Util::cretaeMenuItem(this, "gfx/btn_puzzle_cancel.png", &PuzzleConfirmDialog::menuCancel);
  cancel->setPosition(384.5f, 211);
  MenuItemSprite* quit = Util::cretaeMenuItem(this, "gfx/btn_puzzle_quit.png", &PuzzleConfirmDialog::menuQuit);
  quit->setPosition(595.5f, 210.5f);
  menu = Menu::create(close, cancel, quit);
  menu->setPosition(0, 0);
  addChild(menu);
  LayerDialog* barrier = LayerDialog::create();
  barrier->addAllow(menu);
  addChild(barrier);
  return true;
}

void PuzzleConfirmDialog::show() {
  runAction(act::seq(ScaleTo::create(0.15f, 1.1f), ScaleTo::create(0.1f, 1)));
}

void PuzzleConfirmDialog::dimiss() {
  runAction(act::seq(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.15f, 0), RemoveSelf::create()));
}

void PuzzleConfirmDialog::menuQuit(Ref*) {
  Util::playEffect("sfx/button");
  if (delegate != nullptr) delegate->onQuit();
}

void PuzzleConfirmDialog::menuCancel(Ref*) {
  Util::playEffect("sfx/button");
  if (delegate != nullptr) delegate->onCancel();
  dimiss();
}

}  // namespace velmora
