/*
 * Judges pictures from a grid of sample points, without a stored reference picture: one path
 * counts coarse colours to tell a drawn picture from a blank one, the other compares two pictures
 * point by point.
 */
#include "tests/support/Pictures.hpp"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace velmora::testsupport {

PictureLook look(const stage::Image& image, int step) {
  PictureLook result;
  // Leaves samples at 0 and commonShare at 1.0, and keeps the division below from dividing by
  // zero.
  if (image.empty()) return result;
  std::unordered_map<unsigned, int> counts;
  // The step must be positive or the loop would not advance.
  for (int y = 0; y < image.height; y += step) {
    for (int x = 0; x < image.width; x += step) {
      const std::uint8_t* p = image.at(x, y);
      // Keeps the top four bits of each channel, so near shades merge: (255, 128, 7) becomes 15,
      // 8, 0 and the key 0xF80.
      const unsigned key = (unsigned{p[0]} >> 4) << 8 | (unsigned{p[1]} >> 4) << 4 | (unsigned{p[2]} >> 4);
      ++counts[key];
      ++result.samples;
    }
  }
  int most = 0;
  for (const auto& [colour, n] : counts) most = std::max(most, n);
  result.colours = static_cast<int>(counts.size());
  result.commonShare = static_cast<double>(most) / result.samples;
  return result;
}

std::string blankReason(const stage::Image& image, int minColours, double maxShare) {
  if (image.empty()) return "the picture is empty";
  const PictureLook l = look(image);
  if (l.colours < minColours) {
    return "the picture has only " + std::to_string(l.colours) + " colours (at least " + std::to_string(minColours) +
           " expected)";
  }
  if (l.commonShare > maxShare) {
    return "one colour covers " + std::to_string(static_cast<int>(l.commonShare * 100)) + "% of the picture";
  }
  return "";
}

double differingShare(const stage::Image& a, const stage::Image& b, int step) {
  // Two empty pictures also give 1.0.
  if (a.width != b.width || a.height != b.height || a.empty()) return 1.0;
  int samples = 0;
  int differing = 0;
  for (int y = 0; y < a.height; y += step) {
    for (int x = 0; x < a.width; x += step) {
      const std::uint8_t* p = a.at(x, y);
      const std::uint8_t* q = b.at(x, y);
      const int d = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
      // The three channel differences are summed: 8 on each makes 24 and passes as equal, 25
      // counts as differing.
      differing += d > 24 ? 1 : 0;
      ++samples;
    }
  }
  return static_cast<double>(differing) / samples;
}

}  // namespace velmora::testsupport
