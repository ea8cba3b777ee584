/*
 * Computes the demo's textures pixel by pixel, with no image files. Each picture function fills a
 * zeroed buffer of four bytes a pixel, sampling shapes at pixel centres (hence the + 0.5), and
 * moves it into a named texture. Coin, button and card take their alpha from the distance to the
 * outline, which softens the edge over about one pixel.
 */
#include "game/app/DemoPictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace velmora::app::demo {

namespace {

using Pixels = std::vector<std::uint8_t>;

std::uint8_t shade(std::uint8_t c, float f) {
  // The clamp comes before the cast because a factor may exceed 1: 250 at 1.45 is 362.5 and
  // becomes 255. Casting an out-of-range float would be undefined.
  return static_cast<std::uint8_t>(std::clamp(c * f, 0.0f, 255.0f));
}

void put(Pixels& px, int w, int x, int y, stage::Color4B c) {
  // No bounds are checked, so x must be below w and y within the buffer. With w = 10, pixel (3, 2)
  // is number 23 and starts at byte 92.
  auto* p = px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

// Signed distance of (x, y) outside a rounded rectangle of w x h with corner radius r (<= 0 inside).
float roundedDistance(float x, float y, float w, float h, float r) {
  // Symmetry folds the point into one quarter, measured from the centre of the corner circle; r
  // must not exceed half the shorter side. For 100 x 40 with r = 12, point (99.5, 20) gives qx =
  // 11.5, qy = -8 and a result of -0.5, half a pixel inside.
  const float qx = std::abs(x - w / 2) - (w / 2 - r);
  const float qy = std::abs(y - h / 2) - (h / 2 - r);
  const float ox = std::max(qx, 0.0f);
  const float oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

std::uint8_t coverage(float distance) {
  // A distance of -0.5 or less gives 255, 0 gives 127 and 0.5 or more gives 0.
  return static_cast<std::uint8_t>(std::clamp(0.5f - distance, 0.0f, 1.0f) * 255.0f);
}

}  // namespace

stage::Texture* coinPicture(int radius, stage::Color3B face) {
  const int size = radius * 2;
  Pixels px(static_cast<std::size_t>(size) * size * 4, 0);
  const float c = static_cast<float>(radius);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = x + 0.5f - c;
      const float dy = y + 0.5f - c;
      const float d = std::sqrt(dx * dx + dy * dy);
      const std::uint8_t a = coverage(d - c);
      if (a == 0) continue;
      float f = 1.0f;
      // The rim is tested first because its distances also pass the groove's test. With radius 50
      // the rim lies beyond 40 and the groove between 36 and 40.
      if (d > c * 0.8f) f = 0.65f;                      // rim
      else if (d > c * 0.72f) f = 0.85f;                // groove
      const float light = std::max(0.0f, 1.0f - std::hypot(dx + c * 0.35f, dy + c * 0.35f) / (c * 0.6f));
      f += light * 0.45f;                               // highlight at the top left
      put(px, size, x, y, {shade(face.r, f), shade(face.g, f), shade(face.b, f), a});
    }
  }
  return stage::Texture::create(size, size, std::move(px), "demo:coin");
}

stage::Texture* buttonPicture(int width, int height, stage::Color3B face, bool pressed) {
  Pixels px(static_cast<std::size_t>(width) * height * 4, 0);
  const float r = std::min(width, height) * 0.3f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float d = roundedDistance(x + 0.5f, y + 0.5f, static_cast<float>(width), static_cast<float>(height), r);
      const std::uint8_t a = coverage(d);
      if (a == 0) continue;
      // The outer 4 pixels form a dark border. Inside it the face darkens with y: at half height
      // the factor is 0.825.
      float f = d > -4 ? 0.55f : 1.0f - 0.35f * static_cast<float>(y) / static_cast<float>(height);
      if (pressed) f *= 0.7f;
      put(px, width, x, y, {shade(face.r, f), shade(face.g, f), shade(face.b, f), a});
    }
  }
  return stage::Texture::create(width, height, std::move(px), pressed ? "demo:button-down" : "demo:button");
}

stage::Texture* cardPicture(int width, int height, stage::Color3B mark) {
  Pixels px(static_cast<std::size_t>(width) * height * 4, 0);
  const float r = std::min(width, height) * 0.12f;
  const float cx = width / 2.0f;
  const float cy = height / 2.0f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float fx = x + 0.5f;
      const float fy = y + 0.5f;
      const float d = roundedDistance(fx, fy, static_cast<float>(width), static_cast<float>(height), r);
      const std::uint8_t a = coverage(d);
      if (a == 0) continue;
      stage::Color4B c{245, 242, 232, a};
      if (d > -3) c = {90, 90, 110, a};
      // The sum is below 1 inside a diamond reaching 28% of the width and 30% of the height from
      // the centre. It is painted last, over face and border colours, but keeps the card's alpha.
      const float diamond = std::abs(fx - cx) / (width * 0.28f) + std::abs(fy - cy) / (height * 0.3f);
      if (diamond < 1) c = {mark.r, mark.g, mark.b, a};
      put(px, width, x, y, c);
    }
  }
  return stage::Texture::create(width, height, std::move(px), "demo:card");
}

stage::Texture* dotPicture(int radius) {
  const int size = radius * 2;
  Pixels px(static_cast<std::size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - radius, y + 0.5f - radius) / static_cast<float>(radius);
      const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
      // Squaring makes the glow fall off faster than linearly: halfway out, a is 0.5 and the alpha
      // 63. Beyond the radius it is 0, so no pixel needs skipping.
      put(px, size, x, y, {255, 255, 255, static_cast<std::uint8_t>(a * a * 255.0f)});
    }
  }
  return stage::Texture::create(size, size, std::move(px), "demo:dot");
}

}  // namespace velmora::app::demo
