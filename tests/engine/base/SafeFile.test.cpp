/*
 * Checks reading with a size cap, replacing a file as a whole, and quoting text for the log. The
 * fixture gives each file test an empty folder of its own, and the results are checked through the
 * returned status, the text and the reason given in "why".
 */
#include "engine/base/SafeFile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

class SafeFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / ("velmora-safefile-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(SafeFileTest, ReadsOnlyRegularFilesWithinTheCap) {
  const fs::path file = dir_ / "f";
  std::string text, why;
  EXPECT_EQ(stage::readRegularFile(file.string(), 10, text, why), stage::FileRead::Missing);

  std::ofstream(file) << "0123456789";
  // The cap is inclusive: ten bytes pass with a cap of 10 and are too large with 9.
  EXPECT_EQ(stage::readRegularFile(file.string(), 10, text, why), stage::FileRead::Ok);
  EXPECT_EQ(text, "0123456789");
  EXPECT_EQ(stage::readRegularFile(file.string(), 9, text, why), stage::FileRead::TooLarge);
  // The text of the earlier successful read must not survive a refusal.
  EXPECT_TRUE(text.empty());

  const fs::path fifo = dir_ / "fifo";
  // Opening a FIFO for reading normally waits for a writer, and there is none here; the read has
  // to refuse it without waiting.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(stage::readRegularFile(fifo.string(), 10, text, why), stage::FileRead::NotRegular);  // at once
  EXPECT_NE(why.find("FIFO"), std::string::npos);

  const fs::path zero = dir_ / "zero";
  // /dev/zero never ends, so it must be refused by its type and not read up to the cap.
  fs::create_symlink("/dev/zero", zero);
  EXPECT_EQ(stage::readRegularFile(zero.string(), 10, text, why), stage::FileRead::NotRegular);
  EXPECT_EQ(stage::readRegularFile(dir_.string(), 10, text, why), stage::FileRead::NotRegular);

  const fs::path link = dir_ / "link";
  // A link is judged by what it points to, so one to a regular file is accepted.
  fs::create_symlink(file, link);
  EXPECT_EQ(stage::readRegularFile(link.string(), 10, text, why), stage::FileRead::Ok);
  EXPECT_EQ(text, "0123456789");
}

TEST_F(SafeFileTest, ReplacesAFileWholeAndLeavesNoTemporaryFile) {
  const fs::path file = dir_ / "id";
  std::string why;
  ASSERT_TRUE(stage::writeFileAtomically(file.string(), "first\n", why)) << why;
  ASSERT_TRUE(stage::writeFileAtomically(file.string(), "second\n", why)) << why;
  std::string text;
  ASSERT_EQ(stage::readRegularFile(file.string(), 100, text, why), stage::FileRead::Ok);
  EXPECT_EQ(text, "second\n");
  // A temporary file left by either write would raise the count above 1.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 1);

  EXPECT_FALSE(stage::writeFileAtomically((dir_ / "no-folder" / "id").string(), "x", why));
  EXPECT_NE(why.find("create"), std::string::npos) << why;
}

TEST(QuotedForLog, CutsAt200BytesAndShowsControlBytes) {
  EXPECT_EQ(stage::quotedForLog("plain"), "plain");
  // The length is given because a plain literal would end at the zero byte.
  EXPECT_EQ(stage::quotedForLog(std::string("a\nb\0c", 5)), "a\\x0ab\\x00c");
  const std::string shown = stage::quotedForLog(std::string(1000, 'x'));
  // The cut text is followed by the full length.
  EXPECT_EQ(shown, std::string(200, 'x') + "... (1000 bytes)");
}

}  // namespace
