/*
 * Checks where the server addresses come from and which ones are refused. refuseBaseAddress()
 * judges a single address, parseSettings() applies the same kind of test to each key of a settings
 * text, readSettingsFile() adds the disk and the log, and chooseAddresses() merges the result with
 * the command line. A damaged text gives no address at all, not even from its good lines, so a
 * game never runs on half of a setup. An absent file is normal and silent, while an unreadable or
 * damaged one costs exactly one log line.
 */
#include "game/app/ServerSettings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "engine/base/Log.hpp"

namespace velmora::app {
namespace {

namespace fs = std::filesystem;

TEST(ServerSettings, AcceptsHttpHttpsAndAbsoluteFileAddressesOnly) {
  // The upper-case row shows that the scheme is matched without regard to case, and that a closing
  // slash is not required.
  for (const char* good : {"http://127.0.0.1:8000/", "https://cfg.example.com/velmora/", "HTTPS://Example.com",
                           "file:///home/player/packs/"}) {
    // The dereference in the message is evaluated only if the check fails, and then there is a
    // reason to print.
    EXPECT_FALSE(refuseBaseAddress(good)) << good << ": " << *refuseBaseAddress(good);
  }
  struct Case {
    const char* address;
    const char* mentions;
  };
  const Case bad[] = {
      {"", "empty"},
      {"ftp://example.com/", "not an http"},
      {"example.com/velmora/", "not an http"},
      {"javascript:alert(1)", "not an http"},
      {"http://", "no host"},
      {"https:///path", "no host"},
      {"file://relative/folder", "absolute"},
      {"http://example.com/a b/", "space"},
      {"http://example.com/\n/", "control"},
      {"http://example.com/cfg?x=1", "query"},
      {"http://example.com/#top", "fragment"},
  };
  for (const auto& c : bad) {
    const auto refused = refuseBaseAddress(c.address);
    ASSERT_TRUE(refused) << c.address;
    EXPECT_NE(refused->find(c.mentions), std::string::npos) << *refused;
  }
}

TEST(ServerSettings, ReadsBothKeysWithCommentsBlankLinesAndSpacesAroundTheValue) {
  // The first address has no closing slash and ends in a carriage return; it comes out with the
  // slash added and the return gone. The second already ends in a slash and gets no other.
  const ParsedSettings parsed = parseSettings(
      "# our test servers\n\n  config-base = https://cfg.example.com/velmora\r\npack-server=file:///srv/packs/\n");
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.addresses.configBase, "https://cfg.example.com/velmora/");
  EXPECT_EQ(parsed.addresses.packServer, "file:///srv/packs/");
  const ParsedSettings empty = parseSettings("");
  EXPECT_EQ(empty.error, "");
  EXPECT_EQ(empty.addresses.configBase, "");
  EXPECT_EQ(empty.addresses.packServer, "");
}

TEST(ServerSettings, RefusesADamagedTextNamingTheLineAndGivesNoAddressFromIt) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // In the rows with two lines the first is valid by itself, which proves that the second takes
  // its address away too. A repeated key is refused instead of letting the last one win.
  const Case cases[] = {
      {"config-base = https://a.example.com/\njust words\n", "line 2"},
      {"pack-server = http://p.example.com/\nhttpsrv = http://other.example.com/\n", "unknown key 'httpsrv'"},
      {"pack-server = http://a.example.com/\npack-server = http://b.example.com/\n", "given twice"},
      {"config-base = https://a.example.com/\npack-server = ftp://p.example.com/\n", "line 2: pack-server"},
      {"config-base =\n", "empty"},
  };
  for (const auto& c : cases) {
    const ParsedSettings parsed = parseSettings(c.text);
    EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << c.text << " -> " << parsed.error;
    EXPECT_EQ(parsed.addresses.configBase, "") << c.text;
    EXPECT_EQ(parsed.addresses.packServer, "") << c.text;
  }
}

TEST(ServerSettings, PrefersTheCommandLineToTheSettingsFileKeyByKey) {
  const ServerAddresses line{"https://line.example.com/", ""};
  const ServerAddresses file{"https://file.example.com/", "https://packs.example.com/"};
  // The base comes from the command line, while the pack server, which the command line leaves
  // open, is filled from the file.
  const ServerAddresses chosen = chooseAddresses(line, file);
  EXPECT_EQ(chosen.configBase, "https://line.example.com/");
  EXPECT_EQ(chosen.packServer, "https://packs.example.com/");
  const ServerAddresses none = chooseAddresses({}, {});
  EXPECT_EQ(none.configBase, "");
  EXPECT_EQ(none.packServer, "");
}

// Gives each test a new folder for the settings file and collects the log lines. The listener
// writes into lines_, so TearDown removes it while that member still exists.
class SettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / ("velmora-settings-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    listener_ = stage::addLogListener([this](std::string_view line) { lines_.emplace_back(line); });
  }
  void TearDown() override {
    stage::removeLogListener(listener_);
    fs::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the text is complete before a test
  // reads it.
  void write(const std::string& text) { std::ofstream(dir_ / kSettingsFileName) << text; }

  fs::path dir_;
  int listener_ = 0;
  std::vector<std::string> lines_;
};

TEST_F(SettingsFile, GivesNothingAndLogsNothingWhenThereIsNoFile) {
  const ServerAddresses read = readSettingsFile(dir_.string());
  EXPECT_EQ(read.configBase, "");
  EXPECT_EQ(read.packServer, "");
  EXPECT_TRUE(lines_.empty());
}

TEST_F(SettingsFile, ReadsTheFileInTheWritableFolder) {
  write("pack-server = http://127.0.0.1:8000/packs\n");
  // The folder may be given with or without a closing slash; other tests here pass it without.
  const ServerAddresses read = readSettingsFile(dir_.string() + "/");
  EXPECT_EQ(read.configBase, "");
  EXPECT_EQ(read.packServer, "http://127.0.0.1:8000/packs/");
  EXPECT_TRUE(lines_.empty());
}

TEST_F(SettingsFile, LogsAndIgnoresADamagedFileOrOneThatIsNoFile) {
  write("config-base = https://cfg.example.com/\npack-server = gopher://old.example.com/\n");
  ServerAddresses read = readSettingsFile(dir_.string());
  EXPECT_EQ(read.configBase, "");
  EXPECT_EQ(read.packServer, "");
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find("line 2"), std::string::npos) << lines_[0];
  EXPECT_NE(lines_[0].find("ignored"), std::string::npos) << lines_[0];

  // The settings name must be free before a folder can be made under it.
  fs::remove(dir_ / kSettingsFileName);
  fs::create_directories(dir_ / kSettingsFileName);
  read = readSettingsFile(dir_.string());
  EXPECT_EQ(read.configBase, "");
  // lines_ was not cleared, so the new complaint is the second entry.
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_NE(lines_[1].find("cannot read"), std::string::npos) << lines_[1];
}


TEST_F(SettingsFile, NeverOpensAFifoOrDeviceAndCapsTheSize) {
  const fs::path path = dir_ / kSettingsFileName;
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* why;
  };
  // Opening a FIFO would wait for a writer, and /dev/zero never ends. The third file is 2 + 65535
  // = 65537 bytes, one more than 64 KiB.
  const Case cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, "FIFO"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }, "device"},
      {"a file of 64 KiB + 1", [&] { std::ofstream(path) << "# " << std::string(64 * 1024 - 1, 'x'); }, "more than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the link itself and not what it points to, so /dev/zero is left alone.
    fs::remove(path);
    lines_.clear();
    c.make();
    const ServerAddresses read = readSettingsFile(dir_.string());  // returns at once, never blocks
    EXPECT_EQ(read.configBase, "");
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("cannot read"), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[0].find(c.why), std::string::npos) << lines_[0];
  }
  // A link to a regular file is read as that file; 64 KiB exactly is still read.
  fs::remove(path);
  std::ofstream(dir_ / "real") << "pack-server = http://127.0.0.1:8000/\n# " << std::string(64 * 1024 - 40, 'x');
  ASSERT_LE(fs::file_size(dir_ / "real"), 64u * 1024);
  fs::create_symlink(dir_ / "real", path);
  EXPECT_EQ(readSettingsFile(dir_.string()).packServer, "http://127.0.0.1:8000/");
}

TEST_F(SettingsFile, QuotesAtMost200BytesOfABadLine) {
  write(std::string(5000, 'z') + "\n");
  (void)readSettingsFile(dir_.string());
  ASSERT_EQ(lines_.size(), 1u);
  // Leaves room for the 200 quoted bytes and the words around them, but not for the whole line of
  // 5000, whose real length is reported as a number.
  EXPECT_LT(lines_[0].size(), 400u) << lines_[0];
  EXPECT_NE(lines_[0].find("(5000 bytes)"), std::string::npos) << lines_[0];
}

}  // namespace
}  // namespace velmora::app
