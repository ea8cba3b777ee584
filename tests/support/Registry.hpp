// Suites over the machine registry: a machine-wide check is written once as a TEST_P and runs for
// every machine of the registry (or of one generation), named by its namespace:
//   INSTANTIATE_TEST_SUITE_P(EveryMachine, MySuite, testsupport::everyMachine(), testsupport::machineName);
// Header only; the test links velmora::slots.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/slots/registry/MachineRegistry.hpp"

namespace velmora::testsupport {

// The namespaces of every machine, in the registry's order.
inline std::vector<std::string> everyMachine() {
  std::vector<std::string> out;
  for (const slotmath::MachineRecord& m : slotmath::machines()) out.emplace_back(m.space);
  return out;
}

// The namespaces of the machines of one generation.
inline std::vector<std::string> machinesOf(slotmath::Generation generation) {
  std::vector<std::string> out;
  for (const slotmath::MachineRecord& m : slotmath::machines()) {
    if (m.generation == generation) out.emplace_back(m.space);
  }
  return out;
}

// The test's name: the machine's namespace.
inline std::string machineName(const testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace velmora::testsupport
