// A folder of the running test's own, named after the test: emptied as it is made, removed with it.
#pragma once

#include <filesystem>
#include <string>

namespace velmora::testsupport {

class TempFolder {
 public:
  // <temp>/<prefix>-<suite>-<test>-<process id>
  explicit TempFolder(const std::string& prefix = "velmora-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace velmora::testsupport
