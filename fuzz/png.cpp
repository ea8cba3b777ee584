// A PNG picture, through the decoder that also tells the picture kinds apart.
#include "engine/formats/Png.hpp"
#include "engine/formats/PvrCcz.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::quietLog();
  auto image = stage::decodePng(data, size, "fuzz.png");
  if (image.ok()) (void)stage::encodePng(*image);
  (void)stage::decodePicture(data, size, "fuzz.picture");
  return 0;
}
