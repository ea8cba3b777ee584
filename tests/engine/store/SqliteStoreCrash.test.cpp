// Kills a writing process at random moments and checks that the store always opens cleanly with the
// last value whose flush returned, or the next one (its flush was under way), and nothing else.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/KeyValueStore.hpp"
#include "tests/engine/store/StoreTestSupport.hpp"

namespace {
using storetest::LogCapture;
using storetest::TempDir;

std::string recordFor(int64_t balance) {
  return R"({"BOOSTERS":"5","CHIPS":")" + std::to_string(balance) +
         R"(","DBTIME":"0","MEGA_JACKPOT":"5000000","MIDI_JACKPOT":"500000","MINI_JACKPOT":"50000","XP":"0"})" "\n";
}

// The child: raises the balance by one and flushes, again and again, and reports each value on the
// pipe once its flush has returned. It never ends by itself before it is killed.
[[noreturn]] void runWriter(const std::string& path, int reportFd) {
  stage::setLogToStderr(false);
  auto store = stage::KeyValueStore::openFile(path);
  int64_t balance = store->getInt("balance");
  for (int i = 0; i < 100000; ++i) {
    ++balance;
    store->setInt("balance", balance);
    store->setString("USER_INFO", recordFor(balance));
    if (!store->flush()) _exit(2);
    if (write(reportFd, &balance, sizeof balance) != static_cast<ssize_t>(sizeof balance)) _exit(3);
  }
  _exit(4);
}

TEST(SqliteStoreCrash, HoldsTheLastFlushedBalanceAfterEveryKill) {
  TempDir dir;
  const std::string path = dir.file("velmora.sqlite");
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 12000);
  const int trials = 200;

  int64_t known = 0;  // the balance the store held after the previous kill
  int killedWhileWriting = 0, nextValueFound = 0;
  int64_t flushesReported = 0;
  for (int trial = 0; trial < trials; ++trial) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      runWriter(path, fds[1]);
    }
    close(fds[1]);
    std::vector<int64_t> reported;
    if (trial % 2 == 1) {
      // Every other kill lands inside the flush loop whatever the machine's speed: wait for the first
      // report, then kill within the next few flushes.
      pollfd pfd{fds[0], POLLIN, 0};
      int64_t first = 0;
      if (poll(&pfd, 1, 10000) == 1 && read(fds[0], &first, sizeof first) == static_cast<ssize_t>(sizeof first)) {
        reported.push_back(first);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng) / 4));
    } else {
      // The others land anywhere, the start and the recovery of the file included.
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "trial " << trial << ": the writer ended by itself, status " << status << " (seed " << seed << ")";

    int64_t v = 0;
    while (read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) reported.push_back(v);
    close(fds[0]);
    for (size_t i = 0; i < reported.size(); ++i) {
      // The writer starts from what the store held, which is the known value.
      ASSERT_EQ(reported[i], known + 1 + static_cast<int64_t>(i)) << "trial " << trial << " (seed " << seed << ")";
    }
    const int64_t lastReported = reported.empty() ? known : reported.back();
    killedWhileWriting += reported.empty() ? 0 : 1;
    flushesReported += static_cast<int64_t>(reported.size());

    LogCapture logs;
    auto store = stage::KeyValueStore::openFile(path);
    const int64_t held = store->getInt("balance");
    ASSERT_TRUE(held == lastReported || held == lastReported + 1)
        << "trial " << trial << ": held " << held << ", last reported " << lastReported << " (seed " << seed << ")";
    ASSERT_EQ(store->getString("USER_INFO"), held == 0 ? std::string() : recordFor(held))
        << "trial " << trial << ": the record and the balance of one flush came apart";
    ASSERT_TRUE(logs.lines().empty()) << "trial " << trial << ": " << logs.lines().front();
    nextValueFound += held == lastReported + 1 ? 1 : 0;
    known = held;
  }
  EXPECT_TRUE(dir.namesStartingWith("velmora.sqlite.damaged").empty());
  std::printf("crash test: %d kills, %d while flushing a reported series, %lld flushes reported, "
              "%d times the flush under way had reached the file, final balance %lld, all opened cleanly "
              "(seed %u)\n",
              trials, killedWhileWriting, static_cast<long long>(flushesReported), nextValueFound,
              static_cast<long long>(known), seed);
  EXPECT_GE(killedWhileWriting, trials / 2) << "every other kill waits for the flush loop";
}

}  // namespace
