// What every fuzz target shares: the entry point libFuzzer calls, and a quiet log. Each target
// defines LLVMFuzzerTestOneInput, which must return for every input without a sanitizer report. The
// same function serves the fuzzer (built with clang, scripts/fuzz) and the corpus replay that runs
// with the tests (Replay.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace velmora::fuzz {

// The input as text.
inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Silences the log once: a target reads damaged input on every run, and each refusal logs.
inline void quietLog() {
  static const bool once = [] {
    stage::setLogToStderr(false);
    return true;
  }();
  (void)once;
}

}  // namespace velmora::fuzz
