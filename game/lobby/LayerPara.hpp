// LayerPara: the sideways-scrolling landscape of a lobby. A horizontal table view of one wide cell
// holds a parallax node: the background (added by the delegate) moves at its own slower rate, and a
// tracking layer moves with the drag; every frame the selection layer (cards and arrows, above
// everything) is put where the tracking layer is, so the cards follow the drag while staying
// ordinary touchable buttons. Created autoreleased; the delegate is required and not owned.
#pragma once

#include "engine/core/Layer.hpp"
#include "engine/core/TableView.hpp"

namespace stage {
class ParallaxNode;
}

namespace velmora {

// Fills the landscape.
class LayerParaDelegate {
 public:
  virtual ~LayerParaDelegate() = default;
  // Adds the background pictures to the parallax node, moving at the factor.
  virtual void addBgs(stage::ParallaxNode* parallax, float factor) = 0;
  // Adds the cards and arrows to the selection layer.
  virtual void addSels(stage::Layer* layer) = 0;
};

class LayerPara : public stage::Layer, public stage::TableViewDataSource, public stage::TableViewDelegate {
 public:
  // Null without a delegate (a programming error, logged).
  static LayerPara* create(stage::Size bgSize, stage::Size selSize, LayerParaDelegate* delegate);
  using stage::Layer::init;
  bool init(stage::Size bgSize, stage::Size selSize, LayerParaDelegate* delegate);

  void update(float dt) override;

  // TableViewDataSource
  stage::Size cellSizeForTable(stage::TableView* table) override;
  stage::TableViewCell* tableCellAtIndex(stage::TableView* table, std::size_t idx) override;
  std::size_t numberOfCellsInTableView(stage::TableView* table) override;

  [[nodiscard]] float getBgFactor() const { return bgFactor; }
  [[nodiscard]] float getSelFactor() const { return selFactor; }
  [[nodiscard]] stage::TableView* getTableView() const { return table; }
  [[nodiscard]] stage::Layer* getSelectionLayer() const { return selLayer; }
  [[nodiscard]] stage::ParallaxNode* getParallax() const { return parallax; }

 protected:
  LayerPara() = default;

 private:
  void _followTracking();

  LayerParaDelegate* delegate = nullptr;
  stage::Size bgSize;
  stage::Size selSize;
  stage::ParallaxNode* parallax = nullptr;  // owned by the table's cell
  stage::Layer* tracking = nullptr;         // in the parallax node
  stage::Layer* selLayer = nullptr;         // a child, z-order 1000
  stage::TableView* table = nullptr;        // a child
  float bgFactor = 0;
  float selFactor = 1;
};

}  // namespace velmora
