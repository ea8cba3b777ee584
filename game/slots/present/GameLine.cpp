/*
 * Keeps pay lines as ready-made polylines and strokes those whose index has been listed. addLine()
 * turns rows into points once, using the Presentation's geometry; addShowLine() lists ids, and
 * draw() paints them in that order. A line's id is its position in lines, so the order of adding
 * matters. The Presentation is held by pointer and must still exist whenever addLine() is called.
 */
#include "game/slots/present/GameLine.hpp"

#include <cstdint>

#include "engine/core/Renderer.hpp"
#include "game/util/Random.hpp"
#include "game/util/UtilConversions.hpp"

namespace velmora::present {

GameLine* GameLine::create(const Presentation& presentation) {
  return stage::initAndAutorelease(new GameLine, presentation);
}

GameLine* GameLine::create(const Presentation& presentation, const std::vector<slotmath::LineData>& lines) {
  GameLine* node = create(presentation);
  if (!node) return nullptr;
  for (const slotmath::LineData& line : lines) {
    // Separate statements fix the order of the three draws, which function arguments would leave
    // open.
    const auto r = static_cast<std::uint8_t>(Random::process().draw() % 255);
    const auto g = static_cast<std::uint8_t>(Random::process().draw() % 255);
    const auto b = static_cast<std::uint8_t>(Random::process().draw() % 255);
    node->addLine(stage::Color4B{r, g, b, 255}, line, "0,0,0,0,0", false);
  }
  return node;
}

bool GameLine::init(const Presentation& presentation) {
  presentation_ = &presentation;
  if (!stage::Node::init()) return false;
  lines.reserve(slotmath::kLines);
  drawNode = stage::DrawNode::create();
  if (!drawNode) return false;
  addChild(drawNode);
  return true;
}

void GameLine::addLine(stage::Color4B color, const slotmath::LineData& line, const std::string& shifts, bool raised) {
  const Presentation& p = *presentation_;
  const std::vector<float> shift = UtilConversions::string2VecFt(shifts);
  Line out;
  out.color = color;
  const float h = p.cellHeight;
  for (int i = 0; i < line.count && i < slotmath::kReels; ++i) {
    const float fi = static_cast<float>(i);
    // A shift missing from the text counts as 0.
    const float s = static_cast<std::size_t>(i) < shift.size() ? shift[static_cast<std::size_t>(i)] : 0.0f;
    const float x = (fi + 0.5f) * p.columnWidth + p.lineX0 + p.lineGap * fi;
    // Rows count downward from lineTop, and the half cell centres the point. With a cell height of
    // 100, row 1 lies at lineTop - 150 for shift 0 and at lineTop - 200 for shift 1.
    float y = p.lineTop - (static_cast<float>(line.rows[static_cast<std::size_t>(i)]) * h + (s + 1) * h / 2);
    if (raised) y += 27;
    out.points.push_back({x, y});
  }
  lines.push_back(std::move(out));
}

// Repeats are kept: an id listed twice is painted twice, which makes its translucent strokes
// denser.
void GameLine::addShowLine(int lineId) { showLines.push_back(lineId); }

void GameLine::draw(const stage::RenderContext& ctx) {
  if (showLines.empty()) return;
  for (int id : showLines) {
    if (id < 0 || static_cast<std::size_t>(id) >= lines.size()) continue;
    const Line& line = lines[static_cast<std::size_t>(id)];
    // The 10-point line in its colour reads on any tile and any colour: a faint light halo and a dark
    // edge beneath it, a light core along it.
    const stage::Color4B c = line.color;
    // Moves a channel 55 percent of the way to the target: 100 toward 255 gives 185.
    const auto toward = [](std::uint8_t v, int to) { return static_cast<std::uint8_t>(v + (to - v) * 55 / 100); };
    // The widest stroke goes first, since each later one covers the middle of those before it.
    stage::drawPolyline(ctx, line.points, 20, stage::Color4B{255, 255, 255, 70});
    stage::drawPolyline(ctx, line.points, 15, stage::Color4B{10, 6, 20, 200});
    stage::drawPolyline(ctx, line.points, 10, c);
    stage::drawPolyline(ctx, line.points, 3, stage::Color4B{toward(c.r, 255), toward(c.g, 255), toward(c.b, 255), 230});
  }
}

}  // namespace velmora::present
