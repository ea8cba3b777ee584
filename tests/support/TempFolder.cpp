/*
 * Derives the folder's path from gtest's current test; construction throws if creating it fails,
 * while removal errors are ignored.
 */
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <system_error>

namespace velmora::testsupport {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string test =
      info != nullptr ? std::string(info->test_suite_name()) + "-" + info->name() : std::string("outside-a-test");
  // Two folders alive in one test need different prefixes, or the second empties the first.
  path_ = fs::temp_directory_path() / (prefix + "-" + test + "-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(path_, ec);
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  // Without the error code, a failed removal would throw out of the destructor and terminate the
  // program.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace velmora::testsupport
