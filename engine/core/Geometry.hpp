// Small value types of the 2D framework: points/vectors, sizes, rectangles and affine transforms.
// All are plain values passed by copy; coordinates are in points with the origin at the bottom left
// and y growing upwards, angles in degrees (positive turns clockwise on screen).
#pragma once

#include <cmath>

namespace stage {

// A point or a vector in the plane.
struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float px, float py) : x(px), y(py) {}

  // Component-wise arithmetic.
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vec2&) const = default;

  // Length of the vector.
  [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
  // Dot product.
  [[nodiscard]] constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
  // Unit vector in the same direction; the zero vector stays zero.
  [[nodiscard]] Vec2 normalized() const { float l = length(); return l > 0 ? Vec2{x / l, y / l} : Vec2{}; }
  // Distance to another point.
  [[nodiscard]] float distance(Vec2 o) const { return (*this - o).length(); }
};

// A width and a height.
struct Size {
  float width = 0;
  float height = 0;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size&) const = default;
  constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

// An axis-aligned rectangle given by its bottom-left corner and its size.
struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
  constexpr bool operator==(const Rect&) const = default;

  [[nodiscard]] constexpr float minX() const { return origin.x; }
  [[nodiscard]] constexpr float maxX() const { return origin.x + size.width; }
  [[nodiscard]] constexpr float minY() const { return origin.y; }
  [[nodiscard]] constexpr float maxY() const { return origin.y + size.height; }
  [[nodiscard]] constexpr float midX() const { return origin.x + size.width / 2; }
  [[nodiscard]] constexpr float midY() const { return origin.y + size.height / 2; }

  // True when p lies inside or on the border.
  [[nodiscard]] constexpr bool containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  // True when the two rectangles overlap (touching borders count).
  [[nodiscard]] constexpr bool intersectsRect(const Rect& o) const {
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
  }
  // The overlap of two rectangles; an empty rectangle when they do not overlap.
  [[nodiscard]] Rect intersection(const Rect& o) const;
  // The smallest rectangle holding both.
  [[nodiscard]] Rect unionWith(const Rect& o) const;
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // The identity transform.
  static constexpr AffineTransform identity() { return {}; }
  // A translation.
  static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

  // Applies the transform to a point.
  [[nodiscard]] constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Applies only the linear part (for directions).
  [[nodiscard]] constexpr Vec2 applyVector(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  // The transform that applies `this` first and then `outer` (outer * this).
  [[nodiscard]] constexpr AffineTransform then(const AffineTransform& o) const {
    return {o.a * a + o.c * b, o.b * a + o.d * b, o.a * c + o.c * d, o.b * c + o.d * d,
            o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
  }
  // The inverse; a singular transform (a zero scale) gives the identity.
  [[nodiscard]] AffineTransform inverted() const;
  // The bounding box of a rectangle after the transform.
  [[nodiscard]] Rect applyRect(const Rect& r) const;
};

// Linear interpolation between two points, t in 0..1.
constexpr Vec2 lerp(Vec2 from, Vec2 to, float t) { return from + (to - from) * t; }

}  // namespace stage
