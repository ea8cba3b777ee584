// One symbol picture on a reel: its Symbol, the slot it has been placed in and whether it may be
// drawn through the reel's batch node. The picture is the frame the machine's presentation record
// gives for the symbol number; the experience symbol carries a label (tag 10) with ten times the
// experience that collecting it adds. Owned by the node tree (a reel's batch node, the reel itself,
// its plain layer, or the machine's animation layer); the reel's queues only point at it.
#pragma once

#include <cstdint>

#include "engine/core/Geometry.hpp"
#include "engine/render/Sprite.hpp"
#include "game/slots/common/SlotTypes.hpp"
#include "game/slots/present/Presentation.hpp"

namespace velmora::present {

class SlotItem : public stage::Sprite {
 public:
  // The tag of the experience label.
  static constexpr int kExpLabelTag = 10;
  // The width of the experience count's plate on the symbol's picture, as a share of the item's.
  static constexpr float kExpPlateWidth = 0.78f;

  // A new item of the symbol in the machine's look. Autoreleased.
  static SlotItem* create(const Presentation& presentation, slotmath::Symbol symbol);
  using stage::Sprite::init;
  bool init(const Presentation& presentation, slotmath::Symbol symbol);

  // A plain property nothing else reads.
  [[nodiscard]] virtual bool isDirty() const { return dirty; }
  virtual void setDirty(bool flag) { dirty = flag; }

  // (Re)writes the experience label: the decimal text of value x 10.
  void updateExp(int64_t value);
  // Waits delay, jumps to point in duration s (height 40), then hops in place (duration / 2, 20).
  void jump(float delay, stage::Vec2 point, float duration);
  // Waits delay, moves to point in 0.3 s and removes itself from its parent.
  void moveAndClean(float delay, stage::Vec2 point);

  // The record of the machine the item belongs to.
  [[nodiscard]] const Presentation& presentation() const { return *presentation_; }

  bool inBatch = true;  // drawn through the reel's batch node (not the experience symbol)
  bool onTop = false;   // extended tall symbol: z 100 on its reel
  int slot = -1;        // slot it has been placed in; -1 while waiting above the window
  slotmath::Symbol symbol{0, slotmath::SYMBOL_NORMAL};
  bool dirty = false;

 protected:
  SlotItem() = default;

 private:
  const Presentation* presentation_ = nullptr;
};

}  // namespace velmora::present
