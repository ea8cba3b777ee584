/*
 * Stores each shape as points, a width and a colour, and replays the list in draw() on every
 * frame. Shapes are drawn in the order they were added, so later ones cover earlier ones. Point
 * data is copied, so callers may discard their arrays after the call.
 */
#include "engine/core/DrawNode.hpp"

namespace stage {

DrawNode* DrawNode::create() { return initAndAutorelease(new DrawNode); }

bool DrawNode::init() {
  setAnchorPoint({0, 0});
  return true;
}

void DrawNode::drawDot(Vec2 center, float radius, Color4F color) {
  // For a dot the width field holds the radius, not the diameter.
  shapes_.push_back({Kind::Dot, {center}, radius, color.toBytes()});
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
  shapes_.push_back({Kind::Polyline, {from, to}, radius * 2, color.toBytes()});
}

void DrawNode::drawPolyline(std::span<const Vec2> points, float width, Color4F color) {
  shapes_.push_back({Kind::Polyline, {points.begin(), points.end()}, width, color.toBytes()});
}

void DrawNode::drawPolygon(std::span<const Vec2> points, Color4F fill, float borderWidth, Color4F border) {
  shapes_.push_back({Kind::Polygon, {points.begin(), points.end()}, 0, fill.toBytes()});
  // The border is a second shape after the fill, so it lies on top and getShapeCount() rises by
  // two. Corners A B C become the line A B C A B: the repeated A closes the outline.
  if (borderWidth > 0 && points.size() >= 2) {
    std::vector<Vec2> ring(points.begin(), points.end());
    ring.push_back(points.front());
    ring.push_back(points[1]);  // closes the last corner's join
    shapes_.push_back({Kind::Polyline, std::move(ring), borderWidth, border.toBytes()});
  }
}

void DrawNode::drawSolidRect(Rect r, Color4F color) {
  Vec2 pts[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}};
  drawPolygon(pts, color, 0, {});
}

void DrawNode::draw(const RenderContext& ctx) {
  for (const Shape& s : shapes_) {
    switch (s.kind) {
      case Kind::Dot: drawDisc(ctx, s.points[0], s.width, s.color, 24, blend_); break;
      // The stage:: prefix is needed because the member drawPolyline hides the free function of
      // the same name.
      case Kind::Polyline: stage::drawPolyline(ctx, s.points, s.width, s.color, blend_); break;
      case Kind::Polygon: drawSolidPolygon(ctx, s.points, s.color, blend_); break;
    }
  }
}

}  // namespace stage
