// A particle definition (a property list with the emitter's settings and, possibly, its picture).
#include "engine/formats/ParticleDefinition.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::quietLog();
  (void)stage::parseParticleDefinition(velmora::fuzz::text(data, size), "fuzz.plist");
  return 0;
}
