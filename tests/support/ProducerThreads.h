#pragma once

// Header-only so that the thread stress tests of every test target can share it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// Producer threads of a stress test, counted out as they end, while the test's own thread plays the main
// thread and drains what they queue.
class ProducerThreads {
 public:
  ProducerThreads() = default;
  ProducerThreads(const ProducerThreads&) = delete;
  ProducerThreads& operator=(const ProducerThreads&) = delete;
  ~ProducerThreads() { Join(); }

  // Starts `count` threads running body(index).
  void Start(int count, const std::function<void(int)>& body) {
    for (int index = 0; index < count; ++index) {
      ++running;  // before the thread exists, so Running() never misses it
      threads.emplace_back([this, body, index] {
        body(index);
        --running;
      });
    }
  }

  int Running() const { return running.load(); }

  void Join() {
    for (std::thread& thread : threads) {
      if (thread.joinable()) thread.join();
    }
  }

  // Runs `step` until every producer has ended, joins them, then runs it once more for what they queued last.
  void DriveUntilDone(const std::function<void()>& step) {
    while (Running() > 0) step();
    Join();
    step();
  }

 private:
  std::atomic<int> running{0};
  std::vector<std::thread> threads;
};

// Each producer numbers its work 0, 1, 2, ...: `seen` is what ran, in the order it ran.
// Strictly increasing: nothing twice and nothing out of order (work that may be cancelled may be missing).
inline ::testing::AssertionResult InProducerOrder(const std::vector<int>& seen) {
  for (std::size_t i = 1; i < seen.size(); ++i) {
    if (seen[i - 1] >= seen[i]) {
      return ::testing::AssertionFailure() << seen[i] << " came after " << seen[i - 1] << " (position " << i << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Every one of 0 .. count-1 exactly once, in order.
inline ::testing::AssertionResult EachOnceInProducerOrder(const std::vector<int>& seen, int count) {
  if (auto ordered = InProducerOrder(seen); !ordered) return ordered;
  // Strictly increasing, `count` long, from 0 to count-1: exactly 0 .. count-1.
  if (seen.size() != static_cast<std::size_t>(count) || (count > 0 && (seen.front() != 0 || seen.back() != count - 1))) {
    return ::testing::AssertionFailure() << seen.size() << " of " << count << " arrived";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
