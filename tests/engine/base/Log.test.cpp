#include "engine/base/Log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Log, DeliversFormattedLinesToListenersUntilRemoved) {
  std::vector<std::string> lines;
  int id = stage::addLogListener([&](std::string_view line) { lines.emplace_back(line); });
  stage::log(">> read:%s %d", "abc", 7);
  std::string longText(3000, 'x');
  stage::log("%s", longText.c_str());
  stage::removeLogListener(id);
  stage::log("not seen");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], ">> read:abc 7");
  EXPECT_EQ(lines[1], longText);
}

}  // namespace
