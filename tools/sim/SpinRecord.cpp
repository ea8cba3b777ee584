/*
 * Writes a spin record as one line of JSON by appending to a single string. The fields hold only
 * numbers, so nothing needs escaping.
 */
#include "tools/sim/SpinRecord.hpp"

namespace velmora::sim {

namespace {
// N comes from the array type, so any fixed length works; the comma goes before each value but the
// first.
template <size_t N>
void appendArray(std::string& out, const std::array<int32_t, N>& values) {
  out += '[';
  for (size_t i = 0; i < N; ++i) {
    if (i) out += ',';
    out += std::to_string(values[i]);
  }
  out += ']';
}
}  // namespace

std::string replayLine(const SpinRecord& r) {
  std::string out;
  // Only a size guess to save reallocations: three wins reserve 400 bytes, and a longer line still
  // grows.
  out.reserve(256 + r.wins.size() * 48);
  out += "{\"spin\":" + std::to_string(r.spin) + ",\"window\":[";
  for (size_t row = 0; row < r.window.size(); ++row) {
    if (row) out += ',';
    appendArray(out, r.window[row]);
  }
  out += "],\"stops\":";
  appendArray(out, r.stops);
  out += ",\"totalWin\":" + std::to_string(r.totalWin);
  out += ",\"bonus\":" + std::to_string(r.bonus);
  out += ",\"scatter\":" + std::to_string(r.scatter);
  out += ",\"exp\":" + std::to_string(r.exp);
  out += ",\"puzzle\":" + std::to_string(r.puzzle);
  out += ",\"fst\":" + std::to_string(r.fst);
  out += ",\"wins\":[";
  for (size_t i = 0; i < r.wins.size(); ++i) {
    if (i) out += ',';
    out += "{\"line\":" + std::to_string(r.wins[i].line) + ",\"win\":" + std::to_string(r.wins[i].win) + ",\"lit\":";
    appendArray(out, r.wins[i].lit);
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace velmora::sim
