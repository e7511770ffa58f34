/*
 * Checks how work from other threads reaches the engine's main thread. Enqueue leaves an action
 * for the next frame, while TryEnqueueBlocking makes the caller wait until it has run or the time
 * is up. The fixture makes the test thread the main one, so queued work moves when the test runs a
 * frame. Tests therefore choose between RunOnThread, which stops the frames while it waits, and
 * OnOtherThread, which keeps them running.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "online/binding/DispatcherDriver.h"
#include "online/binding/InvalidOperationException.h"
#include "online/binding/MainThreadDispatcher.h"
#include "tests/online/binding/BindingFixture.h"

namespace bindingtest {
namespace {

using VeltoSDK::InvalidOperationException;
using VeltoSDK::MainThreadDispatcher;

class MainThreadDispatcherTest : public BindingFixture {
 protected:
  // The base step clears any earlier claim, so this one succeeds and the test thread becomes the
  // main thread. Tests that need the state before a claim have to reset the dispatcher again.
  void SetUp() override {
    BindingFixture::SetUp();
    ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
  }
};

// Joins at once, so the calling thread runs no frames until the work is over. A blocking dispatch
// made from here cannot be served by a drain.
template <typename Work>
void RunOnThread(Work work) {
  std::thread(work).join();
}

TEST_F(MainThreadDispatcherTest, FirstThreadToInitializeBecomesTheMainThread) {
  MainThreadDispatcher::ResetForTesting();
  bool first = false;
  bool second = true;
  // The first thread stays alive while the second tries, so the two cannot share a recycled thread id.
  std::promise<void> claimed;
  std::promise<void> secondDone;
  std::thread claimer([&] {
    first = MainThreadDispatcher::InitializeOnMainThread();
    claimed.set_value();
    secondDone.get_future().wait();
  });
  // Waits until the claim has been made; without this the second thread could get in first and
  // swap the two results.
  claimed.get_future().wait();
  RunOnThread([&] { second = MainThreadDispatcher::InitializeOnMainThread(); });
  secondDone.set_value();
  claimer.join();
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_FALSE(MainThreadDispatcher::InitializeOnMainThread()) << "the test thread was not first";

  engine::LogCapture log;
  // The claim now belongs to a thread that has ended, so the call from the test thread is refused
  // with a logged error.
  MainThreadDispatcher::EnsureExists();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[VeltoSDK] dispatcher initialization requires Engine main thread."));
}

TEST_F(MainThreadDispatcherTest, DriverLivesOnOnePersistentObject) {
  // SetUp has already initialized on this thread. Repeating it succeeds and must not add a second
  // driver, which the count below checks.
  ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
  const auto drivers = engine::GameObject::FindObjectsOfType<VeltoSDK::DispatcherDriver>(true);
  ASSERT_EQ(drivers.size(), 1u);
  EXPECT_EQ(drivers[0]->gameObject().Name(), "VeltoSdkDispatcher");
  EXPECT_TRUE(drivers[0]->gameObject().IsPersistent());

  engine::GameObject::DestroyImmediate(&drivers[0]->gameObject());
  ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread()) << "a later call re-creates a missing driver";
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<VeltoSDK::DispatcherDriver>(true).size(), 1u);
}

TEST_F(MainThreadDispatcherTest, NullActionsDoNothing) {
  MainThreadDispatcher::Enqueue(nullptr);
  bool result = false;
  // No frame runs during this call, so true shows that a null action succeeds without waiting to
  // be drained.
  RunOnThread([&] { result = MainThreadDispatcher::TryEnqueueBlocking(nullptr, 10); });
  EXPECT_TRUE(result);
  engine::Engine::RunFrame();
}

TEST_F(MainThreadDispatcherTest, BeforeInitialisationWorkIsRefused) {
  MainThreadDispatcher::ResetForTesting();
  bool ran = false;
  ::testing::internal::CaptureStderr();
  MainThreadDispatcher::Enqueue([&] { ran = true; });
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                "[VeltoSDK] dispatcher is not initialized; initialize VeltoSdkClient on Engine main thread before "
                "callbacks."),
            std::string::npos);

  std::string error;
  RunOnThread([&] {
    // Caught inside the thread, since an exception that leaves a thread's function ends the whole
    // process. The text is carried out and compared after the join.
    try {
      MainThreadDispatcher::TryEnqueueBlocking([&] { ran = true; }, 10);
    } catch (const InvalidOperationException& e) {
      error = e.what();
    }
  });
  EXPECT_EQ(error, "VeltoSDK dispatcher is not initialized on Engine main thread.");
  ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
  // Frames run after a valid claim, so work that had been kept instead of dropped would show
  // itself here.
  engine::Engine::RunFrames(2);
  EXPECT_FALSE(ran) << "dropped work does not come back";
}

TEST_F(MainThreadDispatcherTest, WorkQueuedDuringADrainRunsInTheSameFrame) {
  std::vector<int> order;
  // The queue starts as two actions. The first records 1 and adds a third behind the second, which
  // records 2; the third records 3 and adds a fourth, which records 4. One frame yields 1, 2, 3,
  // 4, so the drain goes on until the queue is empty.
  MainThreadDispatcher::Enqueue([&] {
    order.push_back(1);
    MainThreadDispatcher::Enqueue([&] {
      order.push_back(3);
      MainThreadDispatcher::Enqueue([&] { order.push_back(4); });
    });
  });
  MainThreadDispatcher::Enqueue([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty()) << "nothing runs before the drain";
  engine::Engine::RunFrame();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(MainThreadDispatcherTest, FailingPlainActionIsLoggedAndTheDrainGoesOn) {
  engine::LogCapture log;
  bool next = false;
  MainThreadDispatcher::Enqueue([] { throw std::runtime_error("boom"); });
  MainThreadDispatcher::Enqueue([&] { next = true; });
  engine::Engine::RunFrame();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[VeltoSDK] dispatch error: boom"));
  EXPECT_TRUE(next);
}

TEST_F(MainThreadDispatcherTest, BlockingCallOnTheMainThreadRunsInline) {
  bool ran = false;
  // Waiting here could never end well: the thread that drains the queue would be the one waiting.
  // The action runs on the spot, so even a timeout of 0 succeeds.
  EXPECT_TRUE(MainThreadDispatcher::TryEnqueueBlocking([&] { ran = true; }, 0));
  EXPECT_TRUE(ran);
  EXPECT_THROW(MainThreadDispatcher::TryEnqueueBlocking([] { throw std::logic_error("inline"); }, 0), std::logic_error)
      << "an inline action's error reaches the caller unchanged";
}

TEST_F(MainThreadDispatcherTest, BlockingCallRunsOnTheMainThreadAndWaitsForIt) {
  const auto mainThread = std::this_thread::get_id();
  std::thread::id ranOn;
  const bool result = OnOtherThread<bool>([&] {
    // The long timeout leaves room for a frame to pick the action up. Reading ranOn afterwards
    // needs no lock, because fetching the future's result orders it after the write.
    return MainThreadDispatcher::TryEnqueueBlocking([&] { ranOn = std::this_thread::get_id(); }, 5000);
  });
  EXPECT_TRUE(result);
  EXPECT_EQ(ranOn, mainThread);
}

TEST_F(MainThreadDispatcherTest, BlockingCallCarriesTheActionsErrorInside) {
  const std::string outcome = OnOtherThread<std::string>([] {
    try {
      // Unlike the inline case, the error crosses threads: the caller gets a general
      // InvalidOperationException and finds the action's own message as the inner one.
      MainThreadDispatcher::TryEnqueueBlocking([] { throw std::runtime_error("provider broke"); }, 5000);
      return std::string("no error");
    } catch (const InvalidOperationException& e) {
      return std::string(e.what()) + " / " + InvalidOperationException::InnerMessage(e);
    }
  });
  EXPECT_EQ(outcome, "Engine main-thread dispatch failed. / provider broke");
}

TEST_F(MainThreadDispatcherTest, TimedOutCallNeverRunsItsActionAndTheDrainGoesOn) {
  engine::LogCapture log;
  std::atomic<bool> ran = false;
  bool result = true;
  // The main thread sits in the join, so nothing drains and the 30 ms run out. The result starts
  // as true so that false can come from the call alone.
  RunOnThread([&] { result = MainThreadDispatcher::TryEnqueueBlocking([&] { ran = true; }, 30); });
  EXPECT_FALSE(result);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "[VeltoSDK] main-thread dispatch timed out after 30ms (the engine main loop is probably "
                           "paused); the queued work is discarded on resume"));

  bool later = false;
  MainThreadDispatcher::Enqueue([&] { later = true; });
  // First frame after the timeout: the abandoned action has to be skipped, and the one queued
  // after it still has to run.
  engine::Engine::RunFrame();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(later);
}

// Many threads queue while the main loop drains: every action runs once, on the main thread, in the order each
// thread queued it; blocking callers mixed in all return.
TEST_F(MainThreadDispatcherTest, StressManyThreadsEnqueueWhileTheMainThreadDrains) {
  constexpr int Threads = 8;
  constexpr int PerThread = 2000;
  // Blocking calls for each thread. One is made at every 2000 / 50 = 40th step, so i = 0, 40, ...
  // 1960 gives 50 a thread and 400 in all. Keep PerThread a multiple of this: with 60 the step
  // would be 33 and give 61 calls, and the totals below would no longer match.
  constexpr int Blocking = 50;
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(Threads);  // touched on the main thread only
  int blockingRuns = 0;                         // main thread only
  std::atomic<int> offThread = 0;
  std::atomic<int> blockingTrue = 0;
  std::atomic<int> finished = 0;

  std::vector<std::thread> producers;
  for (int t = 0; t < Threads; ++t) {
    producers.emplace_back([&, t] {
      for (int i = 0; i < PerThread; ++i) {
        // The thread number and step are copied because the action runs later, when the loop has
        // moved on. The shared counters and lists are taken by reference and outlive the threads,
        // which are joined below.
        MainThreadDispatcher::Enqueue([&, t, i] {
          if (std::this_thread::get_id() != mainThread) ++offThread;
          seen[t].push_back(i);
        });
        if (i % (PerThread / Blocking) == 0 &&
            MainThreadDispatcher::TryEnqueueBlocking([&] { ++blockingRuns; }, 5000)) {
          ++blockingTrue;
        }
      }
      ++finished;
    });
  }
  // The condition is evaluated between frames on the main thread, the one that fills the lists, so
  // reading their sizes needs no lock.
  const bool drained = RunFramesUntil([&] {
    if (finished.load() < Threads) return false;
    for (const auto& list : seen) {
      if (list.size() < static_cast<std::size_t>(PerThread)) return false;
    }
    return true;
  });
  // Joined before the first assertion, because a failing ASSERT leaves the function and destroying
  // a thread that is still joinable ends the process.
  for (auto& producer : producers) producer.join();
  // With the producers gone, one more frame runs whatever is still queued, so an action executed
  // twice would show up as a list that is too long.
  engine::Engine::RunFrame();

  ASSERT_TRUE(drained);
  EXPECT_EQ(offThread.load(), 0);
  EXPECT_EQ(blockingTrue.load(), Threads * Blocking);
  EXPECT_EQ(blockingRuns, Threads * Blocking);
  for (const auto& list : seen) {
    ASSERT_EQ(list.size(), static_cast<std::size_t>(PerThread));
    // List t must read 0, 1, ... 1999, which shows nothing lost, repeated or reordered within a
    // thread. Order between threads is not checked.
    for (int i = 0; i < PerThread; ++i) ASSERT_EQ(list[i], i);
  }
}

}  // namespace
}  // namespace bindingtest
