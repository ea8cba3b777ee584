/*
 * Gives the title bar two callbacks that create the store or the options dialog, add it to the bar
 * and show it.
 */
#include "game/dialogs/DialogOpeners.hpp"

#include "game/dialogs/OptionLayer.hpp"
#include "game/dialogs/StoreLayer.hpp"
#include "game/ui/TitleBar.hpp"

namespace velmora {
namespace {

// Over the bar's own buttons.
constexpr int kDialogZ = 10;

}  // namespace

void installDialogOpeners() {
  // The callback captures nothing, so it stays valid after this function returns; the bar arrives
  // as an argument.
  TitleBar::setStoreOpener([](TitleBar* bar, int page) {
    StoreLayer* store = StoreLayer::create(page);
    if (bar == nullptr || store == nullptr) return;
    bar->addChild(store, kDialogZ);
    store->show();
  });
  TitleBar::setOptionsOpener([](TitleBar* bar) {
    OptionLayer* options = OptionLayer::create();
    if (bar == nullptr || options == nullptr) return;
    bar->addChild(options, kDialogZ);
    options->show();
  });
}

}  // namespace velmora
