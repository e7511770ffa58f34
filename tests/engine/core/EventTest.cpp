/*
 * Checks that an event can be changed while it is being invoked, both by its own handlers and by
 * other threads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Event.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

TEST(EventTest, HandlersRunInOrderOnASnapshotOfTheList) {
  Event<int> event;
  std::vector<std::string> calls;
  Event<int>::Token second = 0;
  event.Subscribe([&](int v) {
    calls.push_back("first " + std::to_string(v));
    event.Unsubscribe(second);  // still called in this round: the round walks a snapshot
    event.Subscribe([&](int) { calls.push_back("added"); });
  });
  second = event.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
  event.Invoke(1);
  EXPECT_THAT(calls, ElementsAre("first 1", "second 1"));
  // The first handler and the added one remain. The added one was not in the snapshot, so it
  // stayed silent in this round.
  EXPECT_EQ(event.Count(), 2);

  calls.clear();
  event.Clear();
  event.Invoke(2);
  EXPECT_TRUE(calls.empty());
}

TEST(EventTest, SubscriptionsFromOtherThreadsAreSafeDuringInvoke) {
  Event<> event;
  std::atomic<int> calls = 0;
  std::atomic<bool> stop = false;
  std::thread invoker([&] {
    while (!stop) event.Invoke();
  });
  std::vector<std::thread> subscribers;
  for (int t = 0; t < 4; ++t) {
    subscribers.emplace_back([&] {
      // Each thread removes just what it added, so the count ends at 0 however the threads
      // interleave. How often a handler runs depends on timing, so calls is not asserted.
      for (int i = 0; i < 200; ++i) event.Unsubscribe(event.Subscribe([&] { ++calls; }));
    });
  }
  for (auto& s : subscribers) s.join();
  stop = true;
  invoker.join();
  EXPECT_EQ(event.Count(), 0);
}

}  // namespace
}  // namespace engine
