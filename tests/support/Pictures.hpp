// What a screenshot shows, read from its pixels: a saved picture that is blank, or one flat colour,
// is a fault even though the file was written.
#pragma once

#include <string>

#include "engine/formats/Image.hpp"

namespace velmora::testsupport {

// The picture sampled every step pixels on both axes, colours counted in 4 bits a channel.
struct PictureLook {
  int samples = 0;
  int colours = 0;            // distinct colours among the samples
  double commonShare = 1.0;   // the share of the samples that have the most common colour
};
[[nodiscard]] PictureLook look(const stage::Image& image, int step = 4);

// Empty when the picture looks drawn: at least minColours colours, and no one colour on more than
// maxShare of it. Otherwise what is wrong, for the failure message.
[[nodiscard]] std::string blankReason(const stage::Image& image, int minColours = 12, double maxShare = 0.85);

// The share of the sample points (every step pixels) at which two pictures of one size differ by
// more than a shade; 1 when their sizes differ.
[[nodiscard]] double differingShare(const stage::Image& a, const stage::Image& b, int step = 4);

}  // namespace velmora::testsupport
