/*
 * Checks that MessageBox::show writes one log line per call, with newlines in the text escaped,
 * whether or not a presenter is set, and that only the call made while one is set reaches it.
 */
#include "engine/platform/MessageBox.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.hpp"

namespace {

TEST(MessageBox, LogsEveryMessageOnOneLineAndHandsItToThePresenter) {
  std::vector<std::string> lines;
  int id = stage::addLogListener([&](std::string_view l) { lines.emplace_back(l); });
  stage::MessageBox::show("Missing Coins added!", "Coins:500\nBoosters:0\nExp:100\n");

  std::vector<std::pair<std::string, std::string>> shown;
  stage::MessageBox::setPresenter([&](const std::string& t, const std::string& x) { shown.emplace_back(t, x); });
  stage::MessageBox::show("Title", "text");
  // An empty function takes the presenter away, which would otherwise keep its reference to the
  // local shown.
  stage::MessageBox::setPresenter({});
  stage::MessageBox::show("Again", "headless");
  stage::removeLogListener(id);

  EXPECT_EQ(lines, (std::vector<std::string>{"messagebox> Missing Coins added!: Coins:500\\nBoosters:0\\nExp:100\\n",
                                             "messagebox> Title: text", "messagebox> Again: headless"}));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], (std::pair<std::string, std::string>{"Title", "text"}));
}

}  // namespace
