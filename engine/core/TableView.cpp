/*
 * Lays cells out in a row inside a container node and scrolls by moving that container. Drags,
 * scrollBy() and the glide all go through setContentOffset(), which clamps the position and tells
 * the delegate. One touch at a time is followed by its id; its release becomes a tap, a glide or a
 * plain stop, depending on how far and how fast it moved. update() then carries the glide on,
 * slowing it each frame.
 */
#include "engine/core/TableView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Touch.hpp"

namespace stage {

namespace {
// A touch that moves less than this (points) is a tap.
constexpr float kTapSlop = 10;
// The glide loses 5% of its speed every 1/60 s and stops below this speed (points per second).
constexpr float kDecayPerFrame = 0.95f;
constexpr float kStopSpeed = 30;
}  // namespace

TableViewCell* TableViewCell::create() { return initAndAutorelease(new TableViewCell); }

TableView* TableView::create(TableViewDataSource* dataSource, Size viewSize) {
  return initAndAutorelease(new TableView, dataSource, viewSize);
}

bool TableView::init(TableViewDataSource* dataSource, Size viewSize) {
  if (!dataSource) {
    log("stage: a table view needs a data source");
    return false;
  }
  if (!Layer::init()) return false;
  dataSource_ = dataSource;
  viewSize_ = viewSize;
  setContentSize(viewSize);
  setAnchorPoint({0, 0});
  container_ = Node::create();
  container_->setAnchorPoint({0, 0});
  addChild(container_);
  setTouchPriority(0);
  setSwallowsTouches(false);
  setTouchEnabled(true);
  reloadData();
  return true;
}

void TableView::reloadData() {
  container_->removeAllChildren();
  // cells_ holds plain pointers to the container's children, so the two are emptied together.
  cells_.clear();
  Size cell = dataSource_->cellSizeForTable(this);
  std::size_t n = dataSource_->numberOfCellsInTableView(this);
  for (std::size_t i = 0; i < n; ++i) {
    TableViewCell* c = dataSource_->tableCellAtIndex(this, i);
    // A null cell leaves a gap: with cells 100 wide and index 2 missing, cell 3 still sits at x =
    // 300. Positions in cells_ may therefore differ from cell indexes, hence the search in
    // cellAtIndex().
    if (!c) continue;
    c->setIdx(i);
    c->setAnchorPoint({0, 0});
    c->setContentSize(cell);
    c->setPosition(cell.width * static_cast<float>(i), 0);
    container_->addChild(c);
    cells_.push_back(c);
  }
  contentSize_ = {cell.width * static_cast<float>(n), cell.height};
  container_->setContentSize(contentSize_);
  // Clamps the old offset again, as the new content may be narrower than the old.
  setContentOffset(getContentOffset());
}

TableViewCell* TableView::cellAtIndex(std::size_t idx) const {
  for (TableViewCell* c : cells_) {
    if (c->getIdx() == idx) return c;
  }
  return nullptr;
}

// A 300-wide view on 800 of content gives -500. Content of 200 gives 0, so it cannot scroll, and
// the lower bound never exceeds the upper one that std::clamp is given.
float TableView::minContentOffsetX() const { return std::min(0.0f, viewSize_.width - contentSize_.width); }

Vec2 TableView::getContentOffset() const { return container_->getPosition(); }

void TableView::setContentOffset(Vec2 offset) {
  float x = std::clamp(offset.x, minContentOffsetX(), 0.0f);
  // Returning early spares the delegate calls when nothing moved, such as a drag against an edge.
  if (container_->getPosition() == Vec2{x, 0}) return;
  container_->setPosition(x, 0);
  if (delegate_) delegate_->scrollViewDidScroll(this);
}

void TableView::scrollBy(float dx) {
  gliding_ = false;
  speed_ = 0;
  setContentOffset(getContentOffset() + Vec2{dx, 0});
}

void TableView::enterHook() {
  Layer::enterHook();
  scheduleUpdate();
}

bool TableView::onTouchBegan(Touch* touch) {
  if (dragging_ || !isVisibleInTree()) return false;
  Vec2 p = convertTouchToNodeSpace(touch);
  if (!Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(p)) return false;
  dragging_ = true;
  gliding_ = false;
  moved_ = false;
  speed_ = 0;
  touchId_ = touch->getId();
  lastMoveTime_ = Director::shared().getTotalTime();
  return true;
}

void TableView::onTouchMoved(Touch* touch) {
  if (!dragging_ || touch->getId() != touchId_) return;
  Vec2 now = convertTouchToNodeSpace(touch);
  // Both points are taken in the view's own space, since the container's space shifts with every
  // drag.
  Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
  float dx = now.x - before.x;
  // Distance is measured from where the touch began, and the flag stays set: going 12 points out
  // and coming back is still no tap.
  if (std::abs(touch->getLocation().x - touch->getStartLocation().x) > kTapSlop) moved_ = true;
  double t = Director::shared().getTotalTime();
  // Several moves can arrive at the same clock time. The floor of one 60th of a second avoids
  // dividing by zero: 5 points then count as 300 per second.
  double dt = std::max(t - lastMoveTime_, 1.0 / 60.0);
  lastMoveTime_ = t;
  speed_ = static_cast<float>(dx / dt);
  setContentOffset(getContentOffset() + Vec2{dx, 0});
}

void TableView::onTouchEnded(Touch* touch) {
  if (!dragging_ || touch->getId() != touchId_) return;
  dragging_ = false;
  // A finger that rested before lifting leaves no glide.
  if (Director::shared().getTotalTime() - lastMoveTime_ > 0.1) speed_ = 0;
  gliding_ = moved_ && std::abs(speed_) >= kStopSpeed;
  if (!moved_ && delegate_) {
    Vec2 p = container_->convertTouchToNodeSpace(touch);
    for (TableViewCell* c : cells_) {
      if (c->getBoundingBox().containsPoint(p)) {
        delegate_->tableCellTouched(this, c);
        // Stop here, because the delegate may have called reloadData(), which clears the vector
        // being walked.
        break;
      }
    }
  }
}

void TableView::onTouchCancelled(Touch*) {
  dragging_ = false;
  gliding_ = false;
}

void TableView::update(float dt) {
  if (!gliding_) return;
  Vec2 before = getContentOffset();
  setContentOffset(before + Vec2{speed_ * dt, 0});
  // Scaling the exponent by dt makes the slowdown independent of frame rate: a frame of 1/30 s
  // multiplies the speed by 0.95 twice, to 0.9025.
  speed_ *= std::pow(kDecayPerFrame, dt * 60);
  // An unchanged offset means the content has reached an edge, so the glide ends there even at
  // high speed.
  if (std::abs(speed_) < kStopSpeed || getContentOffset() == before) {
    gliding_ = false;
    speed_ = 0;
  }
}

void TableView::visit(const RenderContext& parent) {
  if (!isVisible()) return;
  RenderContext ctx = contextFor(parent);
  if (ctx.renderer) ctx.pushNodeScissor(Rect(0, 0, viewSize_.width, viewSize_.height));
  visitChildrenAndSelf(ctx);
  // Popped under the same condition as the push; an unmatched scissor would clip whatever is drawn
  // after this view.
  if (ctx.renderer) ctx.renderer->popScissor();
}

}  // namespace stage
