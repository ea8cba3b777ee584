// A headless session script: every command, its numbers and a bridge message's quoted values.
#include "fuzz/FuzzInput.hpp"
#include "game/app/Script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::quietLog();
  const velmora::app::ParsedScript parsed = velmora::app::parseScript(std::string(velmora::fuzz::text(data, size)), "fuzz.txt");
  std::size_t sum = parsed.error ? parsed.error->size() : 0;
  for (const auto& command : parsed.commands) sum += command.text.size() + command.params.size();
  return sum == static_cast<std::size_t>(-1) ? 1 : 0;
}
