// A node that draws shapes it keeps: dots, segments, thick open polylines, filled polygons with an
// optional border, rectangles. Shapes are in the node's space and drawn every frame until clear().
// For one-off drawing inside a custom draw(), use the free functions of Renderer.hpp instead.
#pragma once

#include <span>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/Node.hpp"

namespace stage {

class DrawNode : public Node {
 public:
  static DrawNode* create();
  bool init() override;

  // A filled disc.
  void drawDot(Vec2 center, float radius, Color4F color);
  // A straight line of width 2 x radius.
  void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
  // An open polyline through the points, `width` wide, with bevelled joins.
  void drawPolyline(std::span<const Vec2> points, float width, Color4F color);
  // A filled convex polygon with a border of the given width (0: none).
  void drawPolygon(std::span<const Vec2> points, Color4F fill, float borderWidth, Color4F border);
  // A filled rectangle.
  void drawSolidRect(Rect rect, Color4F color);
  // Removes every shape.
  void clear() { shapes_.clear(); }
  // The number of shapes kept.
  [[nodiscard]] std::size_t getShapeCount() const { return shapes_.size(); }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  [[nodiscard]] BlendFunc getBlendFunc() const { return blend_; }

  void draw(const RenderContext& ctx) override;

 protected:
  DrawNode() = default;

 private:
  enum class Kind { Dot, Polyline, Polygon };
  struct Shape {
    Kind kind;
    std::vector<Vec2> points;
    float width;
    Color4B color;
  };
  std::vector<Shape> shapes_;
  BlendFunc blend_ = BlendFunc::alpha();
};

}  // namespace stage
