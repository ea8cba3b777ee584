/*
 * Checks a queue that takes tasks from any thread and runs them when drain() is called. The tests
 * cover order, tasks posted by a running task, a task that throws, posts from several threads, and
 * dropping waiting tasks.
 */
#include "engine/base/MainQueue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(MainQueue, RunsTasksInOrderAndDefersTasksPostedDuringADrain) {
  stage::MainQueue queue;
  std::vector<int> order;
  queue.post([&] { order.push_back(1); });
  // This task posts another while the drain runs; 4 has to wait for the next drain, or a task that
  // reposts itself could keep a drain going forever.
  queue.post([&] {
    order.push_back(2);
    queue.post([&] { order.push_back(4); });
  });
  queue.post({});  // ignored
  queue.post([&] { order.push_back(3); });
  EXPECT_EQ(queue.pending(), 3u);
  EXPECT_EQ(queue.drain(), 3u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(queue.drain(), 1u);
  EXPECT_EQ(order.back(), 4);
  EXPECT_EQ(queue.drain(), 0u);
}

TEST(MainQueue, KeepsRunningAfterATaskThrows) {
  stage::MainQueue queue;
  int ran = 0;
  queue.post([] { throw std::runtime_error("boom"); });
  queue.post([&] { ++ran; });
  // The task that threw counts as run too.
  EXPECT_EQ(queue.drain(), 2u);
  EXPECT_EQ(ran, 1);
}

TEST(MainQueue, AcceptsPostsFromManyThreadsWithoutLosingAny) {
  stage::MainQueue queue;
  std::atomic<bool> go{false};
  int sum = 0;  // touched only by the draining thread
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < 1000; ++i) queue.post([&sum] { ++sum; });
    });
  }
  // Releases the waiting threads together, so that their posts overlap with each other and with
  // the drains.
  go = true;
  // Counts up to 4 x 1000 tasks; draining goes on while the threads still post, hence the join
  // afterwards.
  size_t ran = 0;
  while (ran < 4000) ran += queue.drain();
  for (auto& th : threads) th.join();
  EXPECT_EQ(ran, 4000u);
  EXPECT_EQ(sum, 4000);
}

TEST(MainQueue, ClearDropsWaitingTasksUnrun) {
  stage::MainQueue queue;
  bool ran = false;
  queue.post([&] { ran = true; });
  queue.clear();
  EXPECT_EQ(queue.drain(), 0u);
  EXPECT_FALSE(ran);
}

}  // namespace
