// A bitmap font description (".fnt", text form).
#include "engine/formats/BMFont.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::quietLog();
  (void)stage::parseBMFont(velmora::fuzz::text(data, size), "fuzz.fnt");
  return 0;
}
