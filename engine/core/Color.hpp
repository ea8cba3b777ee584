// Colours: 8-bit RGB (node colour), 8-bit RGBA (vertices, layers) and float RGBA (particle maths).
// Plain values; alpha is straight (not premultiplied).
#pragma once

#include <algorithm>
#include <cstdint>

namespace stage {

// An opaque colour with 8-bit channels.
struct Color3B {
  std::uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B&) const = default;

  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
};

// A colour with alpha, 8-bit channels.
struct Color4B {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color4B&) const = default;

  constexpr Color4B() = default;
  constexpr Color4B(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb, std::uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
  constexpr Color4B(Color3B c, std::uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
  [[nodiscard]] constexpr Color3B rgb() const { return {r, g, b}; }
};

// A colour with alpha, float channels in 0..1.
struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color4F&) const = default;

  // Converts to 8-bit channels, clamping to 0..1 and rounding.
  [[nodiscard]] constexpr Color4B toBytes() const {
    auto q = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {q(r), q(g), q(b), q(a)};
  }
  static constexpr Color4F fromBytes(Color4B c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
};

}  // namespace stage
