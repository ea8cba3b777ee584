/*
 * Builds a lobby's look from its layout record: looping music, a slow background, a row of cards
 * and optional arrows on a landscape that scrolls sideways. init creates the landscape with this
 * object as delegate, and the landscape calls addBgs and then addSels before create returns, while
 * the landscape pointer is still null. The layout is held by reference, so the record must outlive
 * the lobby. The derived lobby fills each card through _fillCard.
 */
#include "game/lobby/LandscapeLobby.hpp"

#include <string>

#include "engine/core/Director.hpp"
#include "engine/core/Menu.hpp"
#include "engine/core/ParallaxNode.hpp"
#include "engine/render/Sprite.hpp"
#include "game/util/Util.hpp"

namespace velmora {

bool LandscapeLobby::init() {
  if (!Lobby::init()) return false;
  Util::playBackMusic(layout_.music, true);
  const stage::Size view = stage::Director::shared().getWinSize();
  landscape = LayerPara::create({layout_.backgroundWidth, view.height}, {layout_.selectionWidth, view.height}, this);
  if (landscape == nullptr) return false;
  landscape->setPosition(-Util::offsetX(), -Util::offsetY());
  addChild(landscape);
  return true;
}

void LandscapeLobby::addBgs(stage::ParallaxNode* parallax, float factor) {
  using namespace stage;
  const Size view = Director::shared().getWinSize();
  Sprite* first = Sprite::create(layout_.background);
  first->setAnchorPoint({0, 0.5f});
  if (layout_.backgroundJoined != nullptr) {
    Sprite* second = Sprite::create(layout_.backgroundJoined);
    second->setAnchorPoint({0, 0.5f});
    const Size size = first->getContentSize();
    second->setPosition(size.width, size.height / 2);
    // As a child of the first picture, the second shares its scale and parallax movement, so the
    // seam between them holds.
    first->addChild(second);
  }
  first->setScale(Util::scale());
  // At scale 1, a 1920 wide background, a 960 wide view and a 2240 wide selection give factor 0.3
  // and start -288: a drag to 960 puts the picture at 0, a drag to -2240 at -960, its last full
  // view.
  parallax->addChild(first, 0, Vec2{factor, 0}, Vec2{-factor * view.width, view.height / 2});
}

void LandscapeLobby::addSels(stage::Layer* layer) {
  using namespace stage;
  if (layout_.arrow != nullptr) {
    Menu* arrows = Menu::create();
    arrows->setPosition(0, 0);
    layer->addChild(arrows);

    Sprite* leftImage = Sprite::create(layout_.arrow);
    leftImage->setFlipX(true);
    Sprite* leftSelected = Sprite::create(layout_.arrow);
    leftSelected->setFlipX(true);
    leftArrow = MenuItemSprite::create(leftImage, leftSelected, menuCallback<Lobby>(this, &Lobby::prevLoading));
    leftArrow->setAnchorPoint({0, 0.5f});
    leftArrow->setPosition(0, layout_.arrowY);
    leftArrow->runAction(Util::tipsForEver(layout_.arrowSway, 0, layout_.arrowSwaySeconds));
    leftArrow->setVisible(layout_.leftArrowShown);
    arrows->addChild(leftArrow);

    rightArrow = MenuItemSprite::create(Sprite::create(layout_.arrow), Sprite::create(layout_.arrow),
                                        menuCallback<Lobby>(this, &Lobby::nextLoading));
    rightArrow->setAnchorPoint({1, 0.5f});
    rightArrow->setPosition(layout_.selectionWidth, layout_.arrowY);
    rightArrow->runAction(Util::tipsForEver(-layout_.arrowSway, 0, layout_.arrowSwaySeconds));
    arrows->addChild(rightArrow);
  }

  // cards may be at most kMaxCards, the size of the card array.
  for (int i = 0; i < layout_.cards; ++i) {
    const Card& place = layout_.card[static_cast<std::size_t>(i)];
    Sprite* card = Sprite::create(layout_.cardPicture + std::to_string(i + 1) + ".png");
    card->setPosition(layout_.firstCardX + layout_.cardSpacing * static_cast<float>(i), layout_.cardY - place.lift);
    layer->addChild(card);
    const Size size = card->getContentSize();
    // On a 200 wide card, spot.x 0.5 and spotMove.x -10 give x 90.
    const Vec2 spot{size.width * layout_.spot.x + place.spotMove.x, size.height * layout_.spot.y + place.spotMove.y};
    _fillCard(card, i, spot);
  }
}

}  // namespace velmora
