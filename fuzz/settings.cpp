// The settings file's text: the two server addresses it may give.
#include "fuzz/FuzzInput.hpp"
#include "game/app/ServerSettings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::quietLog();
  const velmora::app::ParsedSettings parsed = velmora::app::parseSettings(std::string(velmora::fuzz::text(data, size)));
  if (parsed.error.empty()) {
    (void)velmora::app::asBaseAddress(parsed.addresses.configBase);
    (void)velmora::app::chooseAddresses({}, parsed.addresses);
  }
  return 0;
}
