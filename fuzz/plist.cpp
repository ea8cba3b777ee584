// A property list as the sprite sheets and particle definitions are stored: read, written back and
// read again to the same value; then taken as a sprite sheet.
#include <cstdlib>

#include "engine/formats/Plist.hpp"
#include "engine/formats/SpriteSheet.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::quietLog();
  auto parsed = stage::parsePlist(velmora::fuzz::text(data, size), "fuzz.plist");
  if (!parsed.ok()) return 0;
  const std::string written = stage::writePlist(*parsed);
  auto again = stage::parsePlist(written, "written.plist");
  if (!again.ok() || stage::writePlist(*again) != written) std::abort();  // what is written reads back the same
  (void)stage::spriteSheetFromPlist(*parsed, "fuzz.plist");
  return 0;
}
