// Short forms for writing a MachineCatalogue as the machine tables read.
#pragma once

#include "game/slots/common/MachineCatalogue.hpp"

namespace velmora::slotmath::build {

// A constant number of copies.
constexpr CopyCount C(int n) { return CopyCount{CopySource::Constant, n}; }
// T, T/2 and T/4 (rounded down).
inline constexpr CopyCount T{CopySource::Threshold, 0};
inline constexpr CopyCount T2{CopySource::HalfThreshold, 0};
inline constexpr CopyCount T4{CopySource::QuarterThreshold, 0};

inline StripRow strip(SymbolMark s, CopyCount r0, CopyCount r1, CopyCount r2, CopyCount r3, CopyCount r4) {
  return StripRow{s, {r0, r1, r2, r3, r4}};
}
inline StripRow strip(SymbolMark s, int r0, int r1, int r2, int r3, int r4) {
  return strip(s, C(r0), C(r1), C(r2), C(r3), C(r4));
}
inline StripRow strip(SymbolMark s, CopyCount all) { return strip(s, all, all, all, all, all); }

inline PayRow pay(SymbolMark s, SymbolType type, const char* counts, const char* pays, int n) {
  return PayRow{s, type, counts, pays, n};
}

}  // namespace velmora::slotmath::build
