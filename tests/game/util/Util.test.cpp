/*
 * Runs the number and text conversions of Util through tables of cases, one row per input with the
 * result it must give. The rows are checked with EXPECT and print their input on failure, so one
 * bad row neither hides the others nor has to be hunted for. The edges are the heart of it: both
 * ends of int64_t, empty text, trailing commas and text without digits. A second test covers the
 * shared instance.
 */
#include "game/util/Util.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace velmora {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(Util, ConvertsNumbersAndTextAsTheTablesSay) {
  struct Money {
    int64_t value;
    bool dollar;
    const char* text;
  };
  // Commas are placed by counting digits only, so -999 has none and -123456 gives "-123,456"
  // without a comma after the sign. The dollar sign goes before the minus: "$-1,000".
  const Money money[] = {
      {0, false, "0"},
      {100, false, "100"},
      {999, false, "999"},
      {1000, true, "$1,000"},
      {1234567, false, "1,234,567"},
      {100000, false, "100,000"},
      {-1, false, "-1"},
      {-999, false, "-999"},
      {-1000, false, "-1,000"},
      {-123456, false, "-123,456"},
      {-1000, true, "$-1,000"},
      {kMax, false, "9,223,372,036,854,775,807"},
      {kMin, false, "-9,223,372,036,854,775,808"},
  };
  for (const Money& m : money) EXPECT_EQ(Util::formatMoney2(m.value, m.dollar), m.text) << m.value;

  struct Decimal {
    const char* text;
    int64_t value;
    bool hasDecimal;
  };
  // Reading skips leading blanks, takes one sign and stops at the first character that is not a
  // digit, so "12abc" gives 12 and " - 5" gives nothing. Values past either end are clamped:
  // 9223372036854775808, one above kMax, gives kMax. Text without digits also gives 0, which is
  // why hasDecimal is checked beside it.
  const Decimal decimals[] = {
      {"250", 250, true},
      {"", 0, false},
      {"  \t42", 42, true},
      {"-17", -17, true},
      {"+8", 8, true},
      {"12abc", 12, true},
      {"abc", 0, false},
      {"-", 0, false},
      {" - 5", 0, false},
      {"9223372036854775807", kMax, true},
      {"9223372036854775808", kMax, true},
      {"99999999999999999999999", kMax, true},
      {"-9223372036854775808", kMin, true},
      {"-9223372036854775809", kMin, true},
  };
  for (const Decimal& d : decimals) {
    EXPECT_EQ(Util::atollEx(d.text), d.value) << '"' << d.text << '"';
    EXPECT_EQ(Util::hasDecimal(d.text), d.hasDecimal) << '"' << d.text << '"';
  }
  // kMin matters here because its magnitude does not fit in int64_t.
  for (int64_t v : {int64_t{0}, int64_t{-5}, int64_t{3000}, kMax, kMin}) {
    EXPECT_EQ(Util::atollEx(Util::int2Str(v)), v);
  }
  EXPECT_EQ(Util::int2Str(-42), "-42");

  struct Split {
    const char* text;
    std::vector<int> symbols;  // string2symbols: every piece, the last one included
    std::vector<int> ints;     // string2VecInt: the last piece only when not ending in ","
  };
  // Rows ending in a comma, and the empty text, show where the two functions part: "1,2," gives
  // {1, 2, 0} from one and {1, 2} from the other. A piece without a number counts as 0, and one
  // outside int is clamped.
  const Split splits[] = {
      {"3, 20, 100", {3, 20, 100}, {3, 20, 100}},
      {"1,2,", {1, 2, 0}, {1, 2}},
      {"1,,2", {1, 0, 2}, {1, 0, 2}},
      {"7", {7}, {7}},
      {"", {0}, {}},
      {",", {0, 0}, {0}},
      {" -4,x,5y", {-4, 0, 5}, {-4, 0, 5}},
      {"99999999999,-99999999999", {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()},
       {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}},
  };
  for (const Split& s : splits) {
    EXPECT_EQ(Util::string2symbols(s.text), s.symbols) << '"' << s.text << '"';
    EXPECT_EQ(Util::string2VecInt(s.text), s.ints) << '"' << s.text << '"';
  }

  struct Floats {
    const char* text;
    std::vector<float> values;
  };
  // The expected values have exact binary forms, so comparing whole vectors with == needs no
  // tolerance.
  const Floats floats[] = {
      {"0.5, 1.25,-3", {0.5f, 1.25f, -3.0f}},
      {"1,2,", {1.0f, 2.0f}},
      {" +2.5e1,abc", {25.0f, 0.0f}},
      {"", {}},
  };
  for (const Floats& f : floats) EXPECT_EQ(Util::string2VecFt(f.text), f.values) << '"' << f.text << '"';
}

TEST(Util, SharedInstanceIsOneObject) {
  EXPECT_EQ(Util::sharedInstance(), Util::sharedInstance());
  EXPECT_EQ(Util::sharedInstance()->formatMoney2(5000, true), "$5,000");
}

}  // namespace
}  // namespace velmora
