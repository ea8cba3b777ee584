// The kind of an extended spin. The machine controller charges and evaluates a spin by it, the
// extended scene keeps its spin status in it, and the extended flow between spins
// (extendedNextSpin) moves from one to the next. The classic machines know only free or not.
#pragma once

namespace velmora::rules {

enum class SpinType : int {
  Ordinary = 0,
  Auto = 1,  // one of a chain of automatic spins
  Free = 2,  // one of a chain of free spins: no stake
  Fire = 3,  // the fire spin: no stake, the whole window on fire
};

}  // namespace velmora::rules
