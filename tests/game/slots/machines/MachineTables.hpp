// The machine tables as the tests expect them, written out independently of the catalogues.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velmora::slottest {

// Each name is a key of both maps below. A lookup with at() throws std::out_of_range for an absent
// key, so a machine added here needs a row in each map.
const std::vector<std::string> kMachines = {"slotsaethra", "slotshera", "slotszeus", "slotsares", "slots5", "slots6",
                                            "slots7",      "slots1",    "slots2",    "slots3",    "slots4"};

// Window combinations in list order as (symbol, count).
using Entries = std::vector<std::pair<int, int>>;

// Repeating an entry gives its symbol more weight, because an entry is later chosen by index. A
// times of zero gives an empty list.
inline Entries repeat(Entries part, int times) {
  Entries out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
  return out;
}
inline Entries operator+(Entries a, const Entries& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Order and duplicates are part of the data: predict() in Spin.test.cpp takes entry a % size. For
// slotszeus, five copies of (12, 1) and six other entries make 11, so 5 of the 11 remainders
// choose symbol 12. The count is an upper limit, since the number of symbols to place is b %
// (count + 1).
inline const std::map<std::string, Entries>& windowEntries() {
  static const std::map<std::string, Entries> m = {
      {"slotsaethra", {{12, 1}, {12, 2}, {14, 3}, {14, 4}, {14, 5}, {15, 1}, {15, 2}, {15, 3}}},
      {"slotszeus", repeat({{12, 1}}, 5) + Entries{{14, 3}, {14, 4}, {14, 5}, {15, 3}, {15, 4}, {15, 5}}},
      {"slotshera", repeat({{11, 1}}, 5) + Entries{{13, 3}, {13, 4}, {13, 5}}},
      {"slotsares", {{9, 1}, {9, 2}, {11, 3}, {11, 4}, {11, 5}, {12, 1}}},
      {"slots5", repeat({{9, 1}}, 5) + Entries{{11, 3}, {11, 4}, {11, 5}, {12, 3}, {12, 4}, {12, 5}}},
      {"slots6", {{9, 1}, {9, 2}, {11, 3}, {11, 4}, {11, 5}, {12, 3}, {12, 4}, {12, 5}}},
      {"slots7", {{10, 1}, {10, 2}, {12, 3}, {12, 4}, {12, 5}, {13, 3}, {13, 4}, {13, 5}}},
      {"slots1", {{10, 1}, {10, 2}, {12, 3}, {12, 4}, {12, 5}, {9, 3}, {9, 4}, {9, 5}, {13, 1}, {13, 2}, {13, 3}}},
      {"slots2", {{10, 1}, {10, 2}, {12, 3}, {12, 4}, {12, 5}, {9, 3}, {9, 4}, {9, 5}, {13, 3}, {13, 4}, {13, 5}}},
      {"slots3", repeat({{9, 1}, {9, 2}}, 7) + Entries{{11, 3}, {11, 4}, {11, 5}} + repeat({{13, 1}}, 11) +
                     Entries{{12, 3}, {12, 4}, {12, 5}}},
      {"slots4", repeat({{9, 1}, {9, 2}}, 7) + Entries{{11, 3}, {11, 4}, {11, 5}, {12, 3}, {12, 4}, {12, 5}}},
  };
  return m;
}

// When the machine injects, and what may refuse it.
enum class Gate { NotFreeNotScripted, NotFreeNoWin, NotFree, OneInThree, Even };
// Each check takes one draw v. Scatter passes on v % 10 == 1, OneInThree on v % 3 == 1, and Sixty
// on v % 100 from 0 to 59.
enum class Check { Scatter, OneInThree, Sixty };

struct Rules {
  Gate gate;
  std::map<int, Check> checks;  // chosen symbol -> check made when k >= 3
  // Zero stands for none, which works because no window entry uses symbol 0.
  int chanceSymbol = 0;         // placed with 21 % per cell
  // Per column, just the topmost of these ids stays. A later one, even with a different id from
  // this list, is replaced by N(1).
  std::vector<int> doubleNodes;
};

// An empty check map means that no injection of that machine is refused, so it spends no draw on a
// check.
inline const std::map<std::string, Rules>& machineRules() {
  static const std::map<std::string, Rules> m = {
      {"slotsaethra", {Gate::NotFreeNotScripted, {{14, Check::Scatter}}, 0, {}}},
      {"slotshera", {Gate::NotFreeNoWin, {{13, Check::Scatter}}, 0, {}}},
      {"slotszeus", {Gate::NotFreeNoWin, {{14, Check::Scatter}}, 0, {}}},
      {"slotsares", {Gate::NotFree, {{11, Check::Scatter}}, 0, {}}},
      {"slots5", {Gate::NotFreeNoWin, {{11, Check::OneInThree}, {12, Check::OneInThree}}, 0, {}}},
      {"slots6", {Gate::NotFree, {{11, Check::Scatter}, {12, Check::Sixty}}, 0, {}}},
      {"slots7", {Gate::NotFree, {{12, Check::Scatter}, {13, Check::Sixty}}, 0, {}}},
      {"slots1", {Gate::OneInThree, {}, 9, {11}}},
      {"slots2", {Gate::OneInThree, {}, 9, {8}}},
      {"slots3", {Gate::Even, {}, 0, {8, 10, 13}}},
      {"slots4", {Gate::Even, {}, 0, {2, 7, 10}}},
  };
  return m;
}

}  // namespace velmora::slottest
