// PaytableLayer: the classic pay-table screen of a machine, three pages of pictures (the machine's
// pays, its features, the pay lines) paged with previous and next buttons. The pages are pictures of
// the content, made from the machine's catalogue. It pops in with show(); "back to game" and the
// close button pop it out and remove it. Modal: only its menu takes touches.
//
// PaytableLayerEx is the extended screen of an extended machine (four pages, three for machine 4),
// dropping in over a darkening screen. Created autoreleased; the game scene adds it (and, classic,
// calls show()). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Layer.hpp"

namespace stage {
class LayerColor;
class MenuItemSprite;
class Sprite;
}  // namespace stage

namespace velmora {

class PaytableLayer : public stage::Layer {
 public:
  // The tag of the page sprite.
  static constexpr int kPageTag = 100;

  // The page pictures of a classic machine type (1..7), from its registry record; empty for another
  // type.
  [[nodiscard]] static std::vector<std::string> pagesFor(int machineType);

  static PaytableLayer* create(int machineType);
  using stage::Layer::init;
  bool init(int machineType);

  // Pops in: scale to 1.1 in 0.15 s, then to 1 in 0.1 s.
  void show();
  // Pops out (1.1 in 0.1 s, 0 in 0.15 s), then removes itself; later calls do nothing.
  void dismiss();

  // Buttons: the previous / next page; "back to game" and close.
  void menuPrev(stage::Ref* sender);
  void menuNext(stage::Ref* sender);
  virtual void menuCancel(stage::Ref* sender);

  [[nodiscard]] int getMachineType() const { return machineType; }
  [[nodiscard]] int getPage() const { return page; }
  [[nodiscard]] const std::vector<std::string>& getPages() const { return pages; }
  [[nodiscard]] const std::vector<stage::Vec2>& getPagePositions() const { return pagePositions; }
  [[nodiscard]] stage::Sprite* getPageSprite() const { return pageSprite; }
  [[nodiscard]] stage::MenuItemSprite* getPrevButton() const { return prevButton; }
  [[nodiscard]] stage::MenuItemSprite* getNextButton() const { return nextButton; }

 protected:
  PaytableLayer() = default;
  // The pictures and sound of one look (960 x 640 coordinates).
  struct Look {
    const char* background;
    stage::Vec2 backgroundAt;
    const char* title;
    stage::Vec2 titleAt;
    const char* close;
    stage::Vec2 closeAt;
    const char* back;
    stage::Vec2 backAt;
    const char* prev;
    stage::Vec2 prevAt;
    const char* next;
    stage::Vec2 nextAt;
    const char* sound;
  };
  // Builds the screen into holder (this layer or the extended panel).
  bool build(int type, std::vector<std::string> pagePictures, std::vector<stage::Vec2> positions, const Look& look,
             stage::Node* holder, void (PaytableLayer::*closeHandler)(stage::Ref*));
  // Replaces the page sprite by the picture of the current page.
  void _showPage();
  [[nodiscard]] const char* buttonSound() const { return sound_; }
  bool closing_ = false;

 private:
  int machineType = 0;
  std::vector<std::string> pages;
  std::vector<stage::Vec2> pagePositions;
  int page = 0;
  stage::Sprite* pageSprite = nullptr;
  stage::MenuItemSprite* prevButton = nullptr;
  stage::MenuItemSprite* nextButton = nullptr;
  stage::Node* holder_ = nullptr;
  const char* sound_ = "";
};

class PaytableLayerEx : public PaytableLayer {
 public:
  // The page pictures of an extended machine number (1..4), from its registry record; empty for
  // another number.
  [[nodiscard]] static std::vector<std::string> pagesFor(int machine);

  static PaytableLayerEx* create(int machine);
  using PaytableLayer::init;
  bool init(int machine);

  // The close button: the panel to y = 640 in 0.1 s while the black layer fades out, then removal.
  void menuClose(stage::Ref* sender);
  // "Back to game": menuClose, then the button sound once more.
  void menuCancel(stage::Ref* sender) override;

  [[nodiscard]] stage::LayerColor* getOverlay() const { return overlay; }
  [[nodiscard]] stage::Layer* getPanel() const { return panel; }

 protected:
  PaytableLayerEx() = default;

 private:
  stage::LayerColor* overlay = nullptr;
  stage::Layer* panel = nullptr;
};

}  // namespace velmora
