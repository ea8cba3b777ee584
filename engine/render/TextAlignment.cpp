/*
 * Decodes UTF-8 leniently, one sequence at a time.
 */
#include "engine/render/TextAlignment.hpp"

namespace stage {

std::vector<std::uint32_t> decodeUtf8(std::string_view text) {
  std::vector<std::uint32_t> out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the number of continuation bytes, or -1 for none that fits.
    int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
    std::uint32_t cp = extra == 0 ? b0 : extra == 1 ? (b0 & 0x1f) : extra == 2 ? (b0 & 0x0f) : (b0 & 0x07);
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((b & 0xc0) != 0x80) {
        ok = false;
      } else {
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233.
        cp = (cp << 6) | (b & 0x3f);
      }
    }
    if (!ok) {
      out.push_back(b0);
      // Skips one byte only, so the following bytes get their own try.
      ++i;
    } else {
      out.push_back(cp);
      i += static_cast<std::size_t>(extra) + 1;
    }
  }
  return out;
}

}  // namespace stage
