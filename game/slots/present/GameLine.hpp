// The pay lines of one win display: the polyline through the five cell centres of every pay line of
// the machine, each in its own colour, of which only the listed ones are drawn (10 points wide).
// A new one is made for every shown line or cascade step and lives on the machine's animation layer
// until that is emptied.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/DrawNode.hpp"
#include "engine/core/Node.hpp"
#include "game/slots/common/SlotTypes.hpp"
#include "game/slots/present/Presentation.hpp"

namespace velmora::present {

class GameLine : public stage::Node {
 public:
  // One pay line: its points in the machine's space and its colour.
  struct Line {
    std::vector<stage::Vec2> points;
    stage::Color4B color;
  };

  // An empty display in the machine's geometry. Autoreleased.
  static GameLine* create(const Presentation& presentation);
  // A display of the lines, in order, each with a random colour (red, green, blue drawn in that
  // order, each 0..254). Autoreleased.
  static GameLine* create(const Presentation& presentation, const std::vector<slotmath::LineData>& lines);
  using stage::Node::init;
  bool init(const Presentation& presentation);

  // Appends a line: shifts is five comma-separated half-cell displacements; raised lifts it by 27.
  void addLine(stage::Color4B color, const slotmath::LineData& line, const std::string& shifts, bool raised);
  // Lists a line id to be drawn.
  void addShowLine(int lineId);

  void draw(const stage::RenderContext& ctx) override;

  [[nodiscard]] const std::vector<Line>& getLines() const { return lines; }
  [[nodiscard]] const std::vector<int>& getShowLines() const { return showLines; }

  stage::DrawNode* drawNode = nullptr;
  std::vector<Line> lines;
  std::vector<int> showLines;

 protected:
  GameLine() = default;

 private:
  const Presentation* presentation_ = nullptr;
};

}  // namespace velmora::present
