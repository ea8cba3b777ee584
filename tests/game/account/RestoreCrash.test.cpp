// Kills a process that applies a lost-coins restore at varied moments and checks that the
// configuration version and the restored amounts land together or not at all: after every kill the
// store opens with either the old version and the old balances, or the new version and the
// balances raised by exactly the restored amounts.
#include <gtest/gtest.h>
#include <json/json.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/base/Log.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/DataCenter.hpp"
#include "game/account/LostQuery.hpp"
#include "tests/engine/store/StoreTestSupport.hpp"

namespace {
using storetest::TempDir;
using velmora::DataCenter;
using velmora::UserInfo;

constexpr const char* kUid = "00000000-0000-4000-8000-0000000000aa";

// What the configuration loading scene does with an answer.
class Crediting final : public velmora::LostObserver {
 public:
  void onLostSuccess(UserInfo info) override { DataCenter::sharedCenter()->creditRestore(info); }
  void onLostFail(std::string) override {}
};

std::string documentFor(int64_t version) {
  return R"({"ver":)" + std::to_string(version) + R"(,")" + kUid + R"(":{"cp":"500","bt":"7","xp":"100"}})";
}

// The child: opens the store as the game does, reports on the pipe, applies the document and
// reports again; then lingers a little before it ends, so that a kill can also come after the commit
// (however long the disk takes to commit, the time between the report and the end stays wide).
[[noreturn]] void runRestore(const std::string& path, int64_t version, int reportFd) {
  stage::setLogToStderr(false);
  stage::KeyValueStore::setShared(stage::KeyValueStore::openFile(path, {DataCenter::kRecordKey}));
  const char start = 'S';
  if (write(reportFd, &start, 1) != 1) _exit(3);
  Crediting observer;
  velmora::LostQuery* query = velmora::LostQuery::create("file:///config/", kUid);
  query->observer = &observer;
  query->body = documentFor(version);
  query->parser();
  const char done = 'D';
  if (write(reportFd, &done, 1) != 1) _exit(3);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  _exit(0);
}

struct Held {
  int64_t version = 0;
  int64_t chips = 0;
  int64_t boosters = 0;
  int64_t xp = 0;
};

Held readStore(const std::string& path) {
  auto store = stage::KeyValueStore::openFile(path);
  Held held;
  held.version = store->getInt("cfg_ver", 0);
  Json::Value root;
  Json::Reader().parse(store->getString(DataCenter::kRecordKey, ""), root);
  held.chips = std::stoll(root.get("CHIPS", "0").asString());
  held.boosters = std::stoll(root.get("BOOSTERS", "0").asString());
  held.xp = std::stoll(root.get("XP", "0").asString());
  return held;
}

// How long one child takes from fork to its report that the restore is applied, and from its
// report that the store is open to that one: the kills are spread over those.
struct RunTimes {
  std::chrono::microseconds toDone{5000};
  std::chrono::microseconds openToDone{3000};
};

RunTimes timeOneRun(const std::string& path, int64_t version) {
  RunTimes times;
  const auto began = std::chrono::steady_clock::now();
  int fds[2];
  if (pipe(fds) != 0) return times;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    runRestore(path, version, fds[1]);
  }
  close(fds[1]);
  char c = 0;
  auto opened = began;
  if (read(fds[0], &c, 1) == 1) opened = std::chrono::steady_clock::now();
  if (read(fds[0], &c, 1) == 1) {
    const auto done = std::chrono::steady_clock::now();
    times.toDone = std::chrono::duration_cast<std::chrono::microseconds>(done - began);
    times.openToDone = std::chrono::duration_cast<std::chrono::microseconds>(done - opened);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(fds[0]);
  return times;
}

TEST(RestoreCrash, VersionAndRestoredAmountsLandTogetherUnderKill9) {
  TempDir dir;
  const std::string path = dir.file("velmora.sqlite");
  {
    // A player with a saved account and its device id, as after a first start.
    auto store = stage::KeyValueStore::openFile(path);
    store->setString("uuid", kUid);
    store->flush();
    DataCenter center(*store);
  }
  int64_t version = 1;
  const RunTimes runTime = timeOneRun(path, version);
  Held known = readStore(path);
  ASSERT_EQ(known.version, 1);
  ASSERT_EQ(known.chips, 3500);

  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<long> anywhere(0, runTime.toDone.count() * 3 / 2);
  std::uniform_int_distribution<long> afterStart(0, runTime.openToDone.count() * 3 / 2);
  const int wantedKills = 150;
  int kills = 0, trials = 0, landed = 0, notLanded = 0, finished = 0;
  while (kills < wantedKills && trials < 1000) {
    ++trials;
    ++version;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      runRestore(path, version, fds[1]);
    }
    close(fds[1]);
    if (trials % 2 == 0) {
      // Aimed at the restore: after the store is open, within about the time the restore takes.
      pollfd pfd{fds[0], POLLIN, 0};
      char c = 0;
      if (poll(&pfd, 1, 10000) == 1) (void)!read(fds[0], &c, 1);
      std::this_thread::sleep_for(std::chrono::microseconds(afterStart(rng)));
    } else {
      // Anywhere in the run, the opening of the store included, or in the moment after it.
      std::this_thread::sleep_for(std::chrono::microseconds(anywhere(rng)));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (killed) {
      ++kills;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "trial " << trials << ": status " << status;
      ++finished;
    }

    const Held held = readStore(path);
    if (held.version == version) {
      EXPECT_EQ(held.chips, known.chips + 500) << "trial " << trials << " (seed " << seed << ")";
      EXPECT_EQ(held.boosters, known.boosters + 7) << "trial " << trials << " (seed " << seed << ")";
      EXPECT_EQ(held.xp, known.xp + 100) << "trial " << trials << " (seed " << seed << ")";
      if (killed) ++landed;
    } else {
      ASSERT_EQ(held.version, known.version) << "trial " << trials << " (seed " << seed << ")";
      EXPECT_TRUE(killed) << "trial " << trials << ": a finished run applied nothing";
      EXPECT_EQ(held.chips, known.chips) << "trial " << trials << ": the version stayed, the chips moved (seed "
                                         << seed << ")";
      EXPECT_EQ(held.boosters, known.boosters) << "trial " << trials << " (seed " << seed << ")";
      EXPECT_EQ(held.xp, known.xp) << "trial " << trials << " (seed " << seed << ")";
      ++notLanded;
    }
    if (::testing::Test::HasFailure()) break;
    known = held;
  }
  std::printf("restore crash test: %d kills in %d runs (%d ran to the end), %d killed runs had committed the "
              "restore, %d had committed nothing, a run takes %lld us to apply the restore, %lld us of them after the "
              "store is open (seed %u)\n",
              kills, trials, finished, landed, notLanded, static_cast<long long>(runTime.toDone.count()),
              static_cast<long long>(runTime.openToDone.count()), seed);
  EXPECT_GE(kills, 100);
  EXPECT_GT(landed, 0) << "some kills should come after the commit";
  EXPECT_GT(notLanded, 0) << "some kills should come before the commit";
}

}  // namespace
