/*
 * Checks the steps a program takes before its first frame: choosing folders, seeding the random
 * numbers, opening a log file, testing the data folder and preparing the warning about a save that
 * cannot be written. Several of them change state shared by the whole process, such as the
 * lrand48() sequence, the log file, the message presenter and the write failure handler. The tests
 * that install handlers or redirect the log therefore put them back before they end.
 */
#include "game/app/Startup.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/fsuid.h>

#include "engine/base/FileUtils.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/MainQueue.hpp"
#include "engine/platform/MessageBox.hpp"
#include "engine/store/KeyValueStore.hpp"

namespace velmora::app {
namespace {

TEST(Startup, FindsTheBuildsAssetsAndTheUsersDataFolderUnlessToldOtherwise) {
  Options o;
  EXPECT_EQ(builtAssetsDir(), std::string(VELMORA_BINARY_DIR) + "/assets");
  EXPECT_EQ(resourceRoot(o), builtAssetsDir());
  EXPECT_EQ(writableFolder(o), stage::FileUtils::defaultWritablePath());
  o.assetsDir = "/elsewhere/assets";
  o.dataDir = "/tmp/velmora-data";
  EXPECT_EQ(resourceRoot(o), "/elsewhere/assets");
  EXPECT_EQ(writableFolder(o), "/tmp/velmora-data");
}

TEST(Startup, ReplaysTheRandomSequenceFromAGivenSeedAndElseUsesTheClock) {
  Options o;
  o.seed = 42;
  EXPECT_EQ(chooseSeed(o), 42);
  seedRandom(chooseSeed(o));
  const long first = ::lrand48();
  const long second = ::lrand48();
  // Seeding again with the same number restarts the sequence, so the same two values must come out
  // in the same order.
  seedRandom(42);
  EXPECT_EQ(::lrand48(), first);
  EXPECT_EQ(::lrand48(), second);

  o.seed.reset();
  // The clock is read before and after the choice, so a second that ticks over in between does not
  // fail the test.
  const long before = static_cast<long>(std::time(nullptr));
  const long chosen = chooseSeed(o);
  EXPECT_GE(chosen, before);
  EXPECT_LE(chosen, static_cast<long>(std::time(nullptr)));
}

TEST(Startup, StartsANewLogFileEachRunInAFolderMadeForIt) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / ("velmora-startlog-" + std::to_string(getpid()));
  fs::remove_all(dir);
  const fs::path file = dir / "logs" / "run.txt";
  auto text = [&file] {
    std::ifstream in(file);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  };

  ASSERT_TRUE(startLogFile(file.string()));
  stage::log("first run");
  // Turns the log away from the file before it is read back; the next startLogFile() then has to
  // open it anew.
  stage::setLogFile("");
  EXPECT_NE(text().find("first run"), std::string::npos) << text();

  ASSERT_TRUE(startLogFile(file.string()));
  stage::log("second run");
  stage::setLogFile("");
  EXPECT_EQ(text().find("first run"), std::string::npos) << "the earlier run's lines are still there: " << text();
  EXPECT_NE(text().find("second run"), std::string::npos) << text();

  EXPECT_FALSE(startLogFile((dir / "logs").string())) << "a folder is no log file";
  fs::remove_all(dir);
}

TEST(Startup, RefusesADataFolderThatCannotBeMadeOrWritten) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / ("velmora-datadir-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "readonly");
  std::ofstream(dir / "plain") << "a file\n";
  // Read and enter for everyone, write for no one, not even the owner.
  fs::permissions(dir / "readonly", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir, fs::perms::all);  // writable for the ordinary user below
  struct Case {
    fs::path folder;
    const char* why;  // empty: usable
  };
  const Case cases[] = {
      {dir / "new" / "nested", ""},
      {dir, ""},
      {"/proc/x", "cannot be created"},
      {dir / "plain", "not a folder"},
      {dir / "plain" / "below", "cannot be created"},
      {dir / "readonly", "nothing can be written"},
  };
  // File access as an ordinary user, so that the read-only folder is one even when the tests run as root.
  const bool root = ::geteuid() == 0;
  if (root) {
    ::setfsgid(65534);
    ::setfsuid(65534);
  }
  // The answers are gathered first and checked later, so the checks and the clean-up run under the
  // original identity.
  std::vector<std::string> answers;
  for (const Case& c : cases) answers.push_back(unusableFolder(c.folder.string()));
  if (root) {
    ::setfsuid(0);
    ::setfsgid(0);
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string expected = cases[i].why;
    if (expected.empty()) {
      EXPECT_EQ(answers[i], "") << cases[i].folder;
    } else {
      EXPECT_NE(answers[i].find(expected), std::string::npos) << cases[i].folder << ": " << answers[i];
    }
  }
  EXPECT_TRUE(fs::is_directory(dir / "new" / "nested")) << "a missing folder is made";
  // Counts the entries in the new folder; a probe file left there would make it 1.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "new" / "nested"), fs::directory_iterator()), 0)
      << "the write check leaves nothing behind";
  fs::permissions(dir / "readonly", fs::perms::owner_all);
  fs::remove_all(dir);
}

TEST(Startup, TellsThePlayerOnceWhenTheSaveStopsTakingWrites) {
  std::vector<std::string> shown;
  stage::MessageBox::setPresenter([&shown](const std::string& title, const std::string& text) {
    shown.push_back(title + "|" + text);
  });
  // The queue is shared, so entries left by earlier tests are dropped before they could add
  // messages of their own.
  stage::MainQueue::shared().clear();
  tellThePlayerWhenTheSaveFails();
  // Two stores whose files cannot be written, each flushed twice: one message in all.
  for (const char* path : {"/proc/x/velmora.sqlite", "/proc/y/velmora.sqlite"}) {
    // The store opens even though nothing can be made below /proc/x; the trouble shows when
    // flush() returns false.
    auto store = stage::KeyValueStore::openFile(path);
    store->setInt("chips", 5);
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->getInt("chips"), 0 + 5) << "the value stays in memory";
  }
  EXPECT_TRUE(shown.empty()) << "the message waits for the frame loop";
  // Runs what the failed flushes queued, as the frame loop would.
  stage::MainQueue::shared().drain();
  // Both handlers are global and the presenter refers to the local vector, so they are removed
  // before the ASSERT, which could leave the test early.
  stage::KeyValueStore::setWriteFailureHandler(nullptr);
  stage::MessageBox::setPresenter(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  // Of the two stores the first to fail is the one named, and the second adds no message.
  EXPECT_EQ(shown[0].rfind(std::string(kUnsavedTitle) + "|The save file /proc/x/velmora.sqlite cannot be written", 0), 0u)
      << shown[0];
}

}  // namespace
}  // namespace velmora::app
