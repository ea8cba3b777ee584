// The source of every random draw in the game. By default a draw is one value of the process-wide
// lrand48 generator, seeded once at start through seedProcess; a Random built with a seed carries its
// own generator of exactly the same algorithm, so that the simulator can give each thread its own
// stream. A draw is a non-negative 31-bit integer. Nothing else in the game calls the C library's
// generator (scripts/check-random fails on any other call).
#pragma once

#include <cstdint>
#include <cstdlib>

namespace velmora {

// The 48-bit linear congruential generator of the C library's lrand48/srand48, as a value.
struct Lrand48 {
  uint64_t state = 0x1234ABCD330EULL;  // what lrand48 starts from without srand48

  // As srand48(seed): the high 32 bits of the state are the seed's low 32 bits, the low 16 are 0x330E.
  void seed(long seedValue) { state = ((static_cast<uint64_t>(seedValue) & 0xFFFFFFFFULL) << 16) | 0x330EULL; }

  // As lrand48(): the next non-negative 31-bit value.
  long next() {
    state = (state * 0x5DEECE66DULL + 0xBULL) & 0xFFFFFFFFFFFFULL;
    return static_cast<long>(state >> 17);
  }
};

class Random {
 public:
  // The process-wide generator (::lrand48).
  static Random& process() {
    static Random r;
    return r;
  }

  // Seeds the process-wide generator (srand48): the program does it once, as it starts.
  static void seedProcess(long seed) { ::srand48(seed); }

  // A private generator seeded as srand48(seed) would seed the process-wide one.
  explicit Random(long seed) : own_(true) { gen_.seed(seed); }

  // A private generator that carries on from the given state (the next draw is state.next()).
  explicit Random(const Lrand48& state) : own_(true), gen_(state) {}

  // One draw: a non-negative 31-bit integer.
  long draw() { return own_ ? gen_.next() : ::lrand48(); }

  // One draw modulo n (n > 0): the remainder of one draw divided by n.
  long below(long n) { return draw() % n; }

  // Where a private generator stands (the next draw is generator().next()); the simulator measures
  // how many draws a run of spins took from it.
  [[nodiscard]] const Lrand48& generator() const { return gen_; }

 private:
  Random() = default;
  bool own_ = false;
  Lrand48 gen_;
};

}  // namespace velmora
