/*
 * Keeps a touchable layer of cards in step with a dragged table whose one cell holds the parallax
 * node. init has the delegate fill the parallax node and the selection layer, then builds the
 * table, which asks this layer for its cell and size. Each frame, update reads where the drag has
 * put the tracking layer and moves the selection layer there.
 */
#include "game/lobby/LayerPara.hpp"

#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/ParallaxNode.hpp"

namespace velmora {

LayerPara* LayerPara::create(stage::Size bg, stage::Size sel, LayerParaDelegate* d) {
  return stage::initAndAutorelease(new LayerPara, bg, sel, d);
}

bool LayerPara::init(stage::Size bg, stage::Size sel, LayerParaDelegate* d) {
  using namespace stage;
  if (d == nullptr) {
    log("LayerPara needs a delegate that adds the backgrounds and the cards");
    return false;
  }
  if (!Layer::init()) return false;
  delegate = d;
  bgSize = bg;
  selSize = sel;
  const Size view = Director::shared().getWinSize();
  bgFactor = (bg.width - view.width) / (sel.width + view.width);
  selFactor = 1.0f;
  log("bg factor:%f, sels factor:%f", static_cast<double>(bgFactor), static_cast<double>(selFactor));

  parallax = ParallaxNode::create();
  parallax->retain();  // until the table's cell holds it
  tracking = Layer::create();
  selLayer = Layer::create();
  addChild(selLayer, 1000);

  delegate->addBgs(parallax, bgFactor);
  delegate->addSels(selLayer);
  parallax->addChild(tracking, 1, Vec2{selFactor, 0}, Vec2{0, 0});

  table = TableView::create(this, view);
  table->setDelegate(this);
  table->setPosition(0, 0);
  addChild(table);
  parallax->release();
  scheduleUpdate();
  return true;
}

// The selection's width, not the background's, sets how far the table scrolls.
stage::Size LayerPara::cellSizeForTable(stage::TableView*) { return selSize; }

stage::TableViewCell* LayerPara::tableCellAtIndex(stage::TableView*, std::size_t) {
  stage::TableViewCell* cell = stage::TableViewCell::create();
  if (parallax->getParent() != nullptr) parallax->removeFromParentAndCleanup(false);
  cell->addChild(parallax);
  return cell;
}

std::size_t LayerPara::numberOfCellsInTableView(stage::TableView*) { return 1; }

void LayerPara::update(float) { _followTracking(); }

void LayerPara::_followTracking() {
  // The parallax children must be placed for the current drag before the tracking layer is read,
  // or the cards could trail the table by a frame.
  parallax->updateChildren();
  const stage::Vec2 world = tracking->convertToWorldSpace({0, 0});
  selLayer->setPosition(world.x * selFactor, tracking->getPositionY());
}

}  // namespace velmora
