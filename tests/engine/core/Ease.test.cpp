/*
 * Compares the engine's float easing curves with double-precision formulas kept in one table,
 * kCurves. Two tests loop over the table, one at sample points and one at the exact ends, so a new
 * row is covered by both. The last test pins a few values as plain numbers, independent of the
 * table.
 */
#include "engine/core/Ease.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace stage {
namespace {

constexpr double kPi = std::numbers::pi;

// The reference curves, written out independently in double precision.
double bounceOutRef(double t) {
  // Four parabolas joined where they touch 1. At t = 1 / 2.75 the first gives 7.5625 / 2.75^2 = 1,
  // and the second dips to its low point of 0.75 at t = 1.5 / 2.75.
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
  if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
  return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}

struct Curve {
  const char* name;
  float (*f)(float);
  double (*ref)(double);
};

const Curve kCurves[] = {
    {"exponentialIn", easing::exponentialIn, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
    {"exponentialOut", easing::exponentialOut, [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
    {"exponentialInOut", easing::exponentialInOut,
     [](double t) {
       // The ends need their own case: at t = 0 the formula gives 0.5 * 2^-10, about 0.0005, not
       // 0.
       if (t == 0 || t == 1) return t;
       return t < 0.5 ? 0.5 * std::pow(2, 10 * (2 * t - 1)) : 0.5 * (2 - std::pow(2, -10 * (2 * t - 1)));
     }},
    {"sineIn", easing::sineIn, [](double t) { return 1 - std::cos(t * kPi / 2); }},
    {"sineOut", easing::sineOut, [](double t) { return std::sin(t * kPi / 2); }},
    {"sineInOut", easing::sineInOut, [](double t) { return -0.5 * (std::cos(kPi * t) - 1); }},
    {"backIn", easing::backIn, [](double t) { return t * t * (2.70158 * t - 1.70158); }},
    {"backOut", easing::backOut, [](double t) { return (t - 1) * (t - 1) * (2.70158 * (t - 1) + 1.70158) + 1; }},
    {"backInOut", easing::backInOut,
     [](double t) {
       double s = 1.70158 * 1.525;
       // Doubling lets each half use a full unit range: 0 to 1 going in, then -1 to 0 after the
       // subtraction below.
       t *= 2;
       if (t < 1) return 0.5 * t * t * ((s + 1) * t - s);
       t -= 2;
       return 0.5 * (t * t * ((s + 1) * t + s) + 2);
     }},
    {"bounceOut", easing::bounceOut, bounceOutRef},
    {"bounceIn", easing::bounceIn, [](double t) { return 1 - bounceOutRef(1 - t); }},
    {"bounceInOut", easing::bounceInOut,
     [](double t) { return t < 0.5 ? 0.5 * (1 - bounceOutRef(1 - 2 * t)) : 0.5 * bounceOutRef(2 * t - 1) + 0.5; }},
};

TEST(Easing, EveryCurveMatchesItsFormulaAtSamplePoints) {
  for (const Curve& c : kCurves) {
    // The samples fall in all four pieces of the bounce, whose joints lie near 0.364, 0.727 and
    // 0.909.
    for (double t : {0.0, 0.1, 0.25, 0.3, 0.5, 0.6, 0.75, 0.9, 0.95, 1.0}) {
      EXPECT_NEAR(c.f(static_cast<float>(t)), c.ref(t), 2e-5) << c.name << " at " << t;
    }
  }
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (const Curve& c : kCurves) {
    EXPECT_NEAR(c.f(0), 0, 1e-6) << c.name;
    EXPECT_NEAR(c.f(1), 1, 1e-6) << c.name;
  }
}

TEST(Easing, KnownValuesOfTheCurves) {
  EXPECT_NEAR(easing::backIn(0.5f), -0.0876975, 1e-6);    // dips below zero
  EXPECT_NEAR(easing::backOut(0.5f), 1.0876975, 1e-6);    // overshoots one
  EXPECT_NEAR(easing::bounceOut(1 / 2.75f), 1.0, 1e-5);   // first touch of the floor
  EXPECT_NEAR(easing::exponentialOut(0.1f), 0.5, 1e-6);   // 1 - 2^-1
  EXPECT_NEAR(easing::sineInOut(0.5f), 0.5, 1e-6);
}

}  // namespace
}  // namespace stage
