/*
 * Builds and runs the part of a store that both looks share. A look's init() calls build() once,
 * which creates the barrier, the tabs and both pages up front; after that a tab only switches
 * which page layer is visible. That visibility is the sole record of the current page: menuRow(),
 * menuBuy() and selectedProduct() ask visiblePage() for it, so they need build() to have made the
 * layers. A row tap stores the row and moves the highlight, and a buy tap turns page and row into
 * a product id for the bridge.
 */
#include "game/dialogs/StoreDialogBase.hpp"

#include "engine/core/Menu.hpp"
#include "engine/platform/NativeBridge.hpp"
#include "engine/render/Sprite.hpp"
#include "game/dialogs/DialogActions.hpp"
#include "game/ui/LayerDialog.hpp"
#include "game/util/Util.hpp"

namespace velmora {
namespace {

constexpr float kRowStep = 40;
// The height equals kRowStep, so neighbouring rows meet without a gap or an overlap.
constexpr stage::Size kRowSize{580, 40};
constexpr stage::Size kTabSize{290, 36};
constexpr stage::Vec2 kChipsTabAt{332, 443};
constexpr stage::Vec2 kBoostersTabAt{626, 443};

// Rows count upwards from the first point: with a first y of 196, row 5 lies at 196 + 40 * 5 =
// 396.
stage::Vec2 rowPoint(stage::Vec2 first, int row) { return {first.x, first.y + kRowStep * static_cast<float>(row)}; }

}  // namespace

// The index is the row number and also the row's tag, so changing the order here changes which
// product a tap buys. The array is static, which lets selectedProduct() return a reference into
// it.
const std::array<std::string, StoreDialogBase::kRows>& StoreDialogBase::chipsProducts() {
  static const std::array<std::string, kRows> products{
      "com.velmora.tovalo.cp001", "com.velmora.tovalo.cp002", "com.velmora.tovalo.cp003",
      "com.velmora.tovalo.cp004", "com.velmora.tovalo.cp005", "com.velmora.tovalo.cp006"};
  return products;
}

const std::array<std::string, StoreDialogBase::kRows>& StoreDialogBase::boostersProducts() {
  static const std::array<std::string, kRows> products{
      "com.velmora.tovalo.bt001", "com.velmora.tovalo.bt002", "com.velmora.tovalo.bt003",
      "com.velmora.tovalo.bt004", "com.velmora.tovalo.bt005", "com.velmora.tovalo.bt006"};
  return products;
}

bool StoreDialogBase::build(int storeKind, const Look& look, stage::Node* content) {
  using namespace stage;
  kind = storeKind;
  // This keeps the pointer and not a copy, so the look's text must outlive the dialog.
  sound_ = look.sound;

  // The barrier first, so nothing below the dialog sees a touch; the menus go on its allow list. The
  // store always opens over something, often over another modal dialog (the booster chooser, the
  // double-up's offer to continue), so its barrier comes before theirs.
  LayerDialog* barrier = LayerDialog::create();
  barrier->setTouchPriority(dialogs::kStackedBarrierPriority);
  content->addChild(barrier);

  Sprite* bg = Sprite::create(look.background);
  bg->setPosition(look.backgroundAt);
  content->addChild(bg);
  Sprite* title = Sprite::create(look.title);
  title->setPosition(look.titleAt);
  content->addChild(title);

  Menu* menu = Menu::create();
  menu->setPosition(0, 0);
  content->addChild(menu);
  barrier->addAllow(menu);
  chipsTab_ = MenuItem::create(menuCallback(this, &StoreDialogBase::menuChipsTab));
  // The tab is made without a picture, so its size has to be set by hand.
  chipsTab_->setContentSize(kTabSize);
  chipsTab_->setPosition(kChipsTabAt);
  menu->addChild(chipsTab_);
  boostersTab_ = MenuItem::create(menuCallback(this, &StoreDialogBase::menuBoostersTab));
  boostersTab_->setContentSize(kTabSize);
  boostersTab_->setPosition(kBoostersTabAt);
  menu->addChild(boostersTab_);
  close_ = Util::cretaeMenuItem(this, look.close, &StoreDialogBase::menuClose);
  close_->setPosition(look.closeAt);
  menu->addChild(close_);

  // Each page has a menu of its own, and both must be on the allow list, or the barrier would hold
  // back touches meant for the rows and the buy button.
  barrier->addAllow(buildPage(chips_, look.chips, look.buy, content));
  barrier->addAllow(buildPage(boosters_, look.boosters, look.buy, content));
  // Only the chips kind opens on the chips page.
  showPage(kind == kChips ? kChips : kBoosters);
  return true;
}

stage::Menu* StoreDialogBase::buildPage(Page& page, const Look::PageLook& look, const char* buyPicture,
                                        stage::Node* content) {
  using namespace stage;
  page.layer = Layer::create();
  content->addChild(page.layer);
  Sprite* bg = Sprite::create(look.background);
  bg->setPosition(look.backgroundAt);
  page.layer->addChild(bg);
  page.firstHighlightAt = look.firstHighlightAt;
  page.selected = kFirstSelection;
  page.highlight = Sprite::create(look.highlight);
  // The place comes from the stored selection, so highlight and selection agree from the start.
  page.highlight->setPosition(rowPoint(page.firstHighlightAt, page.selected));
  page.layer->addChild(page.highlight);

  Menu* menu = Menu::create();
  menu->setPosition(0, 0);
  page.layer->addChild(menu);
  page.buy = Util::cretaeMenuItem(this, buyPicture, &StoreDialogBase::menuBuy);
  page.buy->setPosition(look.buyAt);
  menu->addChild(page.buy);
  for (int k = 0; k < kRows; ++k) {
    // Row k holds product k + 1; the first product is the lowest row.
    MenuItem* row = MenuItem::create(menuCallback(this, &StoreDialogBase::menuRow));
    row->setContentSize(kRowSize);
    row->setPosition(rowPoint(look.firstRowAt, k));
    row->setTag(k);
    menu->addChild(row);
    page.rows[static_cast<std::size_t>(k)] = row;
  }
  return menu;
}

void StoreDialogBase::showPage(int which) {
  chips_.layer->setVisible(which == kChips);
  boosters_.layer->setVisible(which != kChips);
}

void StoreDialogBase::menuChipsTab(stage::Ref*) {
  Util::playEffect(sound_);
  showPage(kChips);
}

void StoreDialogBase::menuBoostersTab(stage::Ref*) {
  Util::playEffect(sound_);
  showPage(kBoosters);
}

void StoreDialogBase::menuRow(stage::Ref* sender) {
  Util::playEffect(sound_);
  auto* item = dynamic_cast<stage::Node*>(sender);
  // A sender that is no node, or a tag outside 0 to 5, leaves the selection alone. The stored row
  // later indexes the product array without another check.
  if (item == nullptr || item->getTag() < 0 || item->getTag() >= kRows) return;
  // The tag gives only the row, and the rows of both pages share this handler, so the page comes
  // from what is visible.
  Page& page = pageOf(visiblePage());
  page.selected = item->getTag();
  page.highlight->setPosition(rowPoint(page.firstHighlightAt, page.selected));
}

void StoreDialogBase::menuBuy(stage::Ref*) {
  Util::playEffect(sound_);
  // Row 2 on the visible chips page sends the chips product at index 2, whatever row the boosters
  // page has selected.
  stage::NativeBridge::shared().send("buy", {{"sku", selectedProduct()}});
}

void StoreDialogBase::menuClose(stage::Ref*) {
  Util::playEffect(sound_);
  dismiss();
}

int StoreDialogBase::visiblePage() const { return chips_.layer->isVisible() ? kChips : kBoosters; }

int StoreDialogBase::selectedRow(int page) const { return pageOf(page).selected; }

const std::string& StoreDialogBase::selectedProduct() const {
  const int page = visiblePage();
  const auto& products = page == kChips ? chipsProducts() : boostersProducts();
  return products[static_cast<std::size_t>(pageOf(page).selected)];
}

stage::Layer* StoreDialogBase::pageLayer(int page) const { return pageOf(page).layer; }
stage::Sprite* StoreDialogBase::highlight(int page) const { return pageOf(page).highlight; }
stage::MenuItemSprite* StoreDialogBase::buyButton(int page) const { return pageOf(page).buy; }
stage::MenuItem* StoreDialogBase::tabButton(int page) const { return page == kChips ? chipsTab_ : boostersTab_; }

// Gives null for a row outside 0 to 5. The page is not checked: a value other than kChips means
// boosters, as in pageOf().
stage::MenuItem* StoreDialogBase::rowButton(int page, int row) const {
  if (row < 0 || row >= kRows) return nullptr;
  return pageOf(page).rows[static_cast<std::size_t>(row)];
}

}  // namespace velmora
