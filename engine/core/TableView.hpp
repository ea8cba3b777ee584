// A horizontal table view: a clipped window of viewSize onto a row of cells, dragged sideways with
// the finger and gliding on (inertia) after release, never past its first or last cell.
//
// The cells come from a TableViewDataSource (how many, their size, each cell); a
// TableViewDelegate hears taps on cells and every scroll. The view is a touch-enabled layer at
// priority 0 that claims touches that go down inside its window and does not swallow them. The
// data source and delegate are not owned. Cells are owned by the view's container.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Layer.hpp"

namespace stage {

class TableView;

// One cell of a table view.
class TableViewCell : public Node {
 public:
  static TableViewCell* create();
  [[nodiscard]] std::size_t getIdx() const { return idx_; }
  void setIdx(std::size_t idx) { idx_ = idx; }

 protected:
  TableViewCell() = default;

 private:
  std::size_t idx_ = 0;
};

// Supplies the cells.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  // The size of every cell.
  virtual Size cellSizeForTable(TableView* table) = 0;
  // The cell for an index (a new autoreleased cell).
  virtual TableViewCell* tableCellAtIndex(TableView* table, std::size_t idx) = 0;
  // The number of cells.
  virtual std::size_t numberOfCellsInTableView(TableView* table) = 0;
};

// Hears what the player does with the table.
class TableViewDelegate {
 public:
  virtual ~TableViewDelegate() = default;
  // A cell was tapped (touched and released without dragging).
  virtual void tableCellTouched(TableView* /*table*/, TableViewCell* /*cell*/) {}
  // The content moved.
  virtual void scrollViewDidScroll(TableView* /*table*/) {}
};

class TableView : public Layer {
 public:
  // A view of the given size showing the data source's cells side by side.
  static TableView* create(TableViewDataSource* dataSource, Size viewSize);
  using Layer::init;
  bool init(TableViewDataSource* dataSource, Size viewSize);

  void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
  [[nodiscard]] TableViewDelegate* getDelegate() const { return delegate_; }
  // Rebuilds every cell from the data source.
  void reloadData();
  // The node that holds the cells; its position is the content offset.
  [[nodiscard]] Node* getContainer() const { return container_; }
  // The cell of an index, or null.
  [[nodiscard]] TableViewCell* cellAtIndex(std::size_t idx) const;
  // The view's window size.
  [[nodiscard]] Size getViewSize() const { return viewSize_; }
  // The content offset (x from the smallest offset up to 0; y is 0), clamped.
  void setContentOffset(Vec2 offset);
  [[nodiscard]] Vec2 getContentOffset() const;
  [[nodiscard]] float minContentOffsetX() const;
  // True while a finger drags the content or it glides.
  [[nodiscard]] bool isScrolling() const { return dragging_ || gliding_; }
  // Moves the content by dx as a drag of dx would (no glide after it), within its bounds.
  void scrollBy(float dx);
  // The gliding speed in points per second.
  [[nodiscard]] float getGlideSpeed() const { return speed_; }

  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;
  void update(float dt) override;
  void visit(const RenderContext& parent) override;

 protected:
  TableView() = default;
  void enterHook() override;

 private:
  TableViewDataSource* dataSource_ = nullptr;
  TableViewDelegate* delegate_ = nullptr;
  Node* container_ = nullptr;  // child
  std::vector<TableViewCell*> cells_;
  Size viewSize_;
  Size contentSize_;
  bool dragging_ = false;
  bool gliding_ = false;
  bool moved_ = false;
  int touchId_ = -1;
  float speed_ = 0;      // points per second
  double lastMoveTime_ = 0;
};

}  // namespace stage
