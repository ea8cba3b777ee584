// An incoming bridge envelope: parsed, and a message it gives written back as an envelope that
// parses to the same message.
#include <cstdlib>

#include "engine/platform/NativeBridge.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::quietLog();
  const auto message = stage::NativeBridge::parseEnvelope(std::string(velmora::fuzz::text(data, size)));
  if (!message) return 0;
  const auto again = stage::NativeBridge::parseEnvelope(stage::NativeBridge::envelope(*message));
  if (!again || !(*again == *message)) std::abort();
  (void)stage::NativeBridge::logLine(*message);
  return 0;
}
