// StoreDialogBase: what the two store dialogs share. A modal dialog with two pages of six products,
// chips and boosters; the player picks a row and taps "buy now", which sends the selected product id
// to the platform layer as the bridge message "buy" with "sku". The store never credits anything:
// the platform answers with "purchase", the account credits it and the registered title bar
// refreshes. Each page keeps its own selection (the last row when the dialog opens). The store takes
// the touches before any other modal dialog that is showing when it opens.
//
// The looks (StoreLayer, StoreDialogEx) give the pictures, places and sound, and how the dialog comes
// and goes. Created autoreleased by the looks; the caller adds it; it removes itself when closed.
// Main thread only.
#pragma once

#include <array>
#include <string>

#include "engine/core/Layer.hpp"

namespace stage {
class Menu;
class MenuItem;
class MenuItemSprite;
class Sprite;
}  // namespace stage

namespace velmora {

class StoreDialogBase : public stage::Layer {
 public:
  // The two pages (also the kinds a store opens with).
  static constexpr int kChips = 1;
  static constexpr int kBoosters = 2;
  // Products on a page.
  static constexpr int kRows = 6;
  // The row selected when a page opens: the last product.
  static constexpr int kFirstSelection = kRows - 1;

  // The chips products, row 0 (the lowest row) first.
  [[nodiscard]] static const std::array<std::string, kRows>& chipsProducts();
  // The boosters products, row 0 first.
  [[nodiscard]] static const std::array<std::string, kRows>& boostersProducts();

  // Pictures, places and the sound of one look (960 x 640 coordinates).
  struct Look {
    const char* background;
    stage::Vec2 backgroundAt;
    const char* title;
    stage::Vec2 titleAt;
    const char* close;
    stage::Vec2 closeAt;
    const char* sound;
    const char* buy;
    struct PageLook {
      const char* background;
      stage::Vec2 backgroundAt;
      const char* highlight;
      stage::Vec2 buyAt;
      stage::Vec2 firstRowAt;        // row k sits 40 k above
      stage::Vec2 firstHighlightAt;  // the highlight of row k sits 40 k above
    };
    PageLook chips;
    PageLook boosters;
  };

  // Tabs: show one page, hide the other (button sound first).
  void menuChipsTab(stage::Ref* sender);
  void menuBoostersTab(stage::Ref* sender);
  // A row of the visible page (the sender's tag is the row): it becomes the page's selection.
  void menuRow(stage::Ref* sender);
  // Sends "buy" with the selected product of the visible page.
  void menuBuy(stage::Ref* sender);
  // Button sound, then dismiss().
  void menuClose(stage::Ref* sender);
  // Takes the dialog away (its look's motion), then it removes itself.
  virtual void dismiss() = 0;

  [[nodiscard]] int getKind() const { return kind; }
  // The visible page: kChips or kBoosters.
  [[nodiscard]] int visiblePage() const;
  // The selected row of a page (kChips or kBoosters).
  [[nodiscard]] int selectedRow(int page) const;
  // The product id of the selected row of the visible page.
  [[nodiscard]] const std::string& selectedProduct() const;
  [[nodiscard]] stage::Layer* pageLayer(int page) const;
  [[nodiscard]] stage::Sprite* highlight(int page) const;
  // The invisible button of a row of a page, and the page's buy button.
  [[nodiscard]] stage::MenuItem* rowButton(int page, int row) const;
  [[nodiscard]] stage::MenuItemSprite* buyButton(int page) const;
  [[nodiscard]] stage::MenuItemSprite* closeButton() const { return close_; }
  [[nodiscard]] stage::MenuItem* tabButton(int page) const;
  [[nodiscard]] bool isClosing() const { return closing_; }

 protected:
  StoreDialogBase() = default;
  // Builds the dialog into content (this layer or an inner one): a modal barrier that lets only the
  // dialog's menus through, then the pictures, tabs, close button and the two pages.
  bool build(int kind, const Look& look, stage::Node* content);
  bool closing_ = false;

 private:
  struct Page {
    stage::Layer* layer = nullptr;
    stage::Sprite* highlight = nullptr;
    stage::MenuItemSprite* buy = nullptr;
    std::array<stage::MenuItem*, kRows> rows{};
    int selected = kFirstSelection;
    stage::Vec2 firstHighlightAt;
  };
  // Builds one page into content and returns its menu.
  stage::Menu* buildPage(Page& page, const Look::PageLook& look, const char* buyPicture, stage::Node* content);
  void showPage(int which);
  [[nodiscard]] const Page& pageOf(int which) const { return which == kChips ? chips_ : boosters_; }
  [[nodiscard]] Page& pageOf(int which) { return which == kChips ? chips_ : boosters_; }

  int kind = kChips;
  const char* sound_ = "";
  Page chips_;
  Page boosters_;
  stage::MenuItemSprite* close_ = nullptr;
  stage::MenuItem* chipsTab_ = nullptr;
  stage::MenuItem* boostersTab_ = nullptr;
};

}  // namespace velmora
