// A compressed texture archive (".pvr.ccz"); a picture it gives is encoded and decoded again to the
// same pixels.
#include <cstdlib>

#include "engine/formats/PvrCcz.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::quietLog();
  auto image = stage::decodePvrCcz(data, size, "fuzz.pvr.ccz");
  if (!image.ok()) return 0;
  auto encoded = stage::encodePvrCcz(*image);
  if (!encoded.ok()) return 0;
  auto again = stage::decodePvrCcz(*encoded, "encoded.pvr.ccz");
  if (!again.ok() || again->pixels != image->pixels) std::abort();
  return 0;
}
