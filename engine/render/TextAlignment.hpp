// Text helpers shared by the labels: horizontal alignment and UTF-8 decoding.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace stage {

// Horizontal alignment of the lines of a label inside its width.
enum class TextAlignment { Left, Center, Right };

// The code points of a UTF-8 text; a malformed byte stands for itself (Latin-1), never an error.
[[nodiscard]] std::vector<std::uint32_t> decodeUtf8(std::string_view text);

// The fraction of the free width placed before a line (0, 0.5 or 1).
[[nodiscard]] constexpr float alignmentShare(TextAlignment a) {
  return a == TextAlignment::Left ? 0.0f : a == TextAlignment::Center ? 0.5f : 1.0f;
}

}  // namespace stage
