#include "engine/render/RowWorkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

// The stripes a job was split into, as the work saw them.
std::vector<std::pair<int, int>> Stripes(RowWorkers& workers, int rows, int width) {
  std::mutex m;
  std::vector<std::pair<int, int>> seen;
  workers.Run(rows, width, [&](int first, int last) {
    const std::lock_guard lock(m);
    seen.emplace_back(first, last);
  });
  std::sort(seen.begin(), seen.end());
  return seen;
}

TEST(RowWorkersTest, StripesCoverEveryRowOnceAndSmallJobsStayOnTheCaller) {
  RowWorkers workers(3);
  struct Case {
    int rows, width;
    std::size_t stripes;
  };
  const Case cases[] = {{0, 4096, 0},        {1, 1 << 20, 1},  {3, 1 << 20, 3},   {1000, 1152, 4},
                        {1000, 8, 1},        {64, 1024, 4},    {63, 1024, 1},     {4, 1 << 18, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.width));
    const auto stripes = Stripes(workers, c.rows, c.width);
    ASSERT_EQ(stripes.size(), c.stripes);
    int next = 0;
    for (const auto& [first, last] : stripes) {
      EXPECT_EQ(first, next);
      EXPECT_LT(first, last);
      next = last;
    }
    EXPECT_EQ(next, c.rows);
  }
}

// The stripes run on other threads too, and Run returns only when all are done: the work may write what the caller
// reads next, job after job.
TEST(RowWorkersTest, JobsAfterJobsAreEachDoneWholeBeforeRunReturns) {
  RowWorkers workers(3);
  std::vector<int> rows(512);
  std::set<std::thread::id> threads;
  std::mutex m;
  for (int job = 1; job <= 300; ++job) {
    workers.Run(static_cast<int>(rows.size()), 1024, [&](int first, int last) {
      for (int y = first; y < last; ++y) rows[static_cast<std::size_t>(y)] = job;
      const std::lock_guard lock(m);
      threads.insert(std::this_thread::get_id());
    });
    for (const int r : rows) ASSERT_EQ(r, job);
  }
  EXPECT_GT(threads.size(), 1u);
}

TEST(RowWorkersTest, WithoutThreadsTheCallerDrawsItAll) {
  RowWorkers none(0);
  const auto stripes = Stripes(none, 1000, 4096);
  ASSERT_EQ(stripes.size(), 1u);
  EXPECT_EQ(stripes[0], std::make_pair(0, 1000));
}

// Jobs from two threads at once take turns: no stripe of one runs beside a stripe of the other.
TEST(RowWorkersTest, JobsFromTwoThreadsTakeTurns) {
  RowWorkers workers(2);
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  const auto drive = [&] {
    for (int i = 0; i < 200; ++i) {
      workers.Run(300, 1024, [&](int, int) {
        if (inside.fetch_add(1) > 2) overlapped = true;  // at most the three stripes of one job
        std::this_thread::yield();
        inside.fetch_sub(1);
      });
    }
  };
  std::thread other(drive);
  drive();
  other.join();
  EXPECT_FALSE(overlapped.load());
}

}  // namespace
}  // namespace engine
