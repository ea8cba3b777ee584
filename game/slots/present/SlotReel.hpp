// One column of a machine window: a layer clipped to the four visible cells that holds the column's
// SlotItems and moves them. Spinning-reel machines scroll an endless strip downward until told to
// stop and then show exactly the four symbols of the evaluated window; falling-symbol machines let
// the old symbols fall out and the new ones jump in, and refill the gaps of exploded cells.
//
// Geometry (reel space, anchor (0, 0)): slot i is centred at (65.5, (i + 0.5) x cell height);
// slots 0..3 are the window cells from the bottom up (window row r is slot 3 - r), slots 4..7 lie
// above it. Items are owned by the node tree (the batch node, the reel, or the plain layer of an
// extended reel); inQueue and outQueue only point at them. A child of its machine; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Layer.hpp"
#include "engine/render/SpriteBatchNode.hpp"
#include "game/slots/common/Reel.hpp"
#include "game/slots/common/SlotTypes.hpp"
#include "game/slots/present/Presentation.hpp"
#include "game/slots/present/SlotItem.hpp"

namespace velmora::present {

class SlotReel : public stage::Layer {
 public:
  // The tag of the fire overlay of an extended reel.
  static constexpr int kFireTag = 11;
  // The most items a reel holds: four in the window and one waiting above.
  static constexpr std::size_t kMaxItems = 5;

  // The window copy a reel stops on: the grid and the five stops.
  struct Window {
    slotmath::_window window;
    std::array<int32_t, slotmath::kReels> stops{};
  };

  // A new empty reel in the machine's look. Autoreleased.
  static SlotReel* create(const Presentation& presentation);
  using stage::Layer::init;
  bool init(const Presentation& presentation);

  // Initial contents: four random symbols in the window (spinning-reel styles: a fifth waiting).
  void fill();
  // Starts scrolling.
  void start();
  // One frame of scrolling: moveTo(speed); the frame time is ignored.
  void update(float dt) override;
  // Moves the strip down by dy and recycles the items that left the window.
  void moveTo(float dy);
  // Stops scrolling (classic: the stop or scatter sound).
  void stop();
  // The whole stop sequence: after delay, stop, show the window, and settle at the rest height.
  void test(float delay);
  // Replaces the strip by the window of this reel's column.
  void reset();
  // Extended: the stop or scatter sound.
  void stopped();

  // Falling-symbol: prepares the four new items above the window from the cells (row 0 on top).
  void updateQueue(const slotmath::SymbolReel& cells);
  // Falling-symbol: old items fall out, the prepared ones jump in.
  void drop();
  // Falling-symbol cascade: every item whose index changed jumps to its new slot.
  void drop2();
  // True when drop2() would move something.
  [[nodiscard]] bool canDrop2() const;
  // Adds an item on top (placed above the others); false and nothing done when 4 are held.
  bool pushItemToInQueue(SlotItem* item);
  // Takes the item out of inQueue (the display is the caller's); false when absent.
  bool removeItemFromInQueue(SlotItem* item);

  // The item at an index of inQueue (bottom up), or null.
  [[nodiscard]] SlotItem* getItem(std::size_t index) const { return index < inQueue.size() ? inQueue[index] : nullptr; }
  // The item's position in the 960 x 640 layout area; index must be < inQueue.size().
  [[nodiscard]] stage::Vec2 getItemPosition(std::size_t index) const;
  // Shows or hides one item (indexes beyond the items are ignored) or all of them.
  void setItemVisible(std::size_t index, bool visible);
  void setAllItemVisible(bool visible);
  // True when this reel's column of the window copy holds the scatter symbol.
  [[nodiscard]] bool isContainScatter() const;
  // The drop sound.
  void playDropSound();
  // Extended: the fire overlay of a fire spin comes in / goes out.
  void fillWithFire();
  void unfillWithFire();

  // Clipped to the window cells; the clip stays at the rest height while the reel bounces.
  void visit(const stage::RenderContext& parent) override;

  // The record of the machine.
  [[nodiscard]] const Presentation& presentation() const { return *presentation_; }
  // True between start() and stop().
  [[nodiscard]] bool isScrolling() const { return scrolling_; }

  std::vector<SlotItem*> inQueue;   // bottom up; index i normally in slot i
  std::vector<SlotItem*> outQueue;  // falling-symbol: the next four, bottom up
  stage::SpriteBatchNode* batchNode = nullptr;
  stage::Layer* plainLayer = nullptr;  // extended: items that are not batchable
  int speed = 0;
  slotmath::Reel reel;  // this column's strip
  Window window;
  int column = 0;

 protected:
  SlotReel() = default;

 private:
  // Adds an item to the batch node, the reel or the plain layer (tall extended items at z 100).
  void addItem(SlotItem* item);
  // The clip's bottom edge in the machine.
  [[nodiscard]] float clipBottom() const;

  const Presentation* presentation_ = nullptr;
  std::vector<SlotItem*> fresh_;  // items made during one moveTo pass
  bool scrolling_ = false;
};

}  // namespace velmora::present
