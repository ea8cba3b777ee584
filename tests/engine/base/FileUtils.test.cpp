/*
 * Checks how file names are turned into paths and read, and where the writable folder lies. Each
 * test but the last builds a small tree in a TempDir and points its own FileUtils object at it, so
 * the shared instance is not touched. The last test works on process-wide environment variables
 * instead, and has to put them back.
 */
#include "engine/base/FileUtils.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "velmora-files-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // With the error_code a failed removal is ignored instead of throwing from the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  [[nodiscard]] const fs::path& path() const { return path_; }
  void write(const std::string& rel, const std::string& text) const {
    fs::create_directories((path_ / rel).parent_path());
    std::ofstream(path_ / rel, std::ios::binary) << text;
  }

 private:
  fs::path path_;
};

TEST(FileUtils, SearchesPathsInOrderThenTheResourceRoot) {
  TempDir dir;
  // Each file's text names the folder it came from, so the text read back shows which path won.
  dir.write("root/gfx/a.png", "root-a");
  dir.write("root/gfx/b.png", "root-b");
  dir.write("root/wm/gfx/a.png", "wm-a");
  dir.write("abs/gfx/b.png", "abs-b");

  stage::FileUtils files;
  files.setResourceRoot((dir.path() / "root").string());
  files.addSearchPath("wm");                               // relative: under the root
  files.addSearchPath((dir.path() / "abs").string());      // absolute: as it is
  // The a.png under "wm" hides the one in the root; b.png is not under "wm", so the next path,
  // "abs", supplies it before the root is tried.
  EXPECT_EQ(files.readText("gfx/a.png"), "wm-a");
  EXPECT_EQ(files.readText("gfx/b.png"), "abs-b");

  // The list goes from [wm, abs] to [abs, wm], and adding "wm" again changes nothing, which is why
  // its size stays 2.
  files.prependSearchPath((dir.path() / "abs").string());  // moves to the front, not duplicated
  files.addSearchPath("wm");
  ASSERT_EQ(files.searchPaths().size(), 2u);
  EXPECT_EQ(files.searchPaths()[0], (dir.path() / "abs").string());

  // An empty list still leaves the resource root as the last place to look.
  files.setSearchPaths({});
  EXPECT_EQ(files.readText("gfx/a.png"), "root-a");
  EXPECT_EQ(files.fullPathForFilename("gfx/a.png"), (dir.path() / "root" / "gfx/a.png").string());
}

TEST(FileUtils, ReportsMissingFilesAndFoldersAsNotFound) {
  TempDir dir;
  dir.write("gfx/x.png", "x");
  stage::FileUtils files;
  files.setResourceRoot(dir.path().string());
  EXPECT_FALSE(files.readFile("gfx/none.png").has_value());
  EXPECT_FALSE(files.isFileExist("gfx"));  // a folder is not a file
  // Joined to the root, an empty name would give the folder itself.
  EXPECT_FALSE(files.isFileExist(""));
  EXPECT_TRUE(files.isFileExist((dir.path() / "gfx/x.png").string()));
  EXPECT_FALSE(files.isFileExist((dir.path() / "gfx/y.png").string()));
}

TEST(FileUtils, ReadsBinaryFilesWhole) {
  TempDir dir;
  std::string bytes(200000, '\0');
  // As 7 is odd, the pattern runs through all 256 byte values, zeros and line ends among them, so
  // a read that stops at or alters one of them fails the comparison.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  dir.write("blob.bin", bytes);
  stage::FileUtils files;
  files.setResourceRoot(dir.path().string());
  auto read = files.readFile("blob.bin");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
}

TEST(FileUtils, CreatesTheWritableFolderWithATrailingSlash) {
  TempDir dir;
  stage::FileUtils files;
  // Neither level exists yet, so both have to be created.
  fs::path data = dir.path() / "a" / "b";
  files.setWritablePath(data.string());
  EXPECT_EQ(files.writablePath(), data.string() + "/");
  EXPECT_TRUE(fs::is_directory(data));
}

TEST(FileUtils, DefaultWritableFolderFollowsXdgDataHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // setenv may invalidate what getenv returned, so the texts are copied first. Afterwards the old
  // pointers serve only to tell an unset variable from an empty one.
  std::string savedXdg = oldXdg ? oldXdg : "";
  std::string savedHome = oldHome ? oldHome : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(stage::FileUtils::defaultWritablePath(), "/tmp/xdg-test/velmora");
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  ::setenv("HOME", "/home/player", 1);
  // A relative XDG_DATA_HOME is passed over and the folder under HOME is used.
  EXPECT_EQ(stage::FileUtils::defaultWritablePath(), "/home/player/.local/share/velmora");
  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1); else ::unsetenv("HOME");
}

}  // namespace
