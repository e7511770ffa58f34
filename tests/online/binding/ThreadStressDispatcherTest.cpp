// Many producer threads, many rounds: plain enqueues, blocking calls, blocking calls that time out while the
// main thread pauses, and blocking calls whose action throws, all while the main thread drains. Nothing is
// lost or run twice, a cancelled action never runs, and each producer's work runs in the order it was queued.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/LogCapture.h"
#include "online/binding/InvalidOperationException.h"
#include "online/binding/MainThreadDispatcher.h"
#include "tests/engine/platform/SoakScale.h"
#include "tests/online/binding/BindingFixture.h"
#include "tests/support/ProducerThreads.h"

namespace bindingtest {
namespace {

using VeltoSDK::InvalidOperationException;
using VeltoSDK::MainThreadDispatcher;

enum class Kind { Enqueue, Blocking, BlockingShortWait, BlockingThrows };

// What one producer asked for and what came of it.
struct Producer {
  std::vector<Kind> kinds;
  std::vector<std::atomic<int>> runs;  // times each round's action ran (written on the main thread)
  std::vector<int> order;              // rounds in the order their actions ran (main thread only)
  std::vector<int> answered;           // blocking calls: 1 ran, 0 timed out, 2 raised the dispatch failure
  explicit Producer(int rounds) : kinds(rounds), runs(rounds), answered(rounds, -1) {}
};

class ThreadStressDispatcherTest : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
  }

  static void Produce(Producer& producer, unsigned seed, const std::atomic<bool>& onMain) {
    std::mt19937 random(seed);
    for (int round = 0; round < static_cast<int>(producer.kinds.size()); ++round) {
      const int roll = std::uniform_int_distribution<int>(0, 19)(random);
      const Kind kind = roll < 12 ? Kind::Enqueue
                        : roll < 16 ? Kind::Blocking
                        : roll < 19 ? Kind::BlockingShortWait
                                    : Kind::BlockingThrows;
      producer.kinds[round] = kind;
      auto action = [&producer, round, &onMain, kind] {
        if (!onMain.load()) std::abort();  // never off the main thread
        producer.runs[round].fetch_add(1);
        producer.order.push_back(round);
        if (kind == Kind::BlockingThrows) throw std::runtime_error("action failed");
      };
      if (kind == Kind::Enqueue) {
        MainThreadDispatcher::Enqueue(action);
        continue;
      }
      try {
        // Half of the short waits give up at once, so cancellations are certain; the others race the drain.
        const int wait = kind == Kind::BlockingShortWait ? round % 2 : 5000;
        producer.answered[round] = MainThreadDispatcher::TryEnqueueBlocking(action, wait) ? 1 : 0;
      } catch (const InvalidOperationException& e) {
        bool nested = false;
        try {
          std::rethrow_if_nested(e);
        } catch (const std::runtime_error& inner) {
          nested = std::string(inner.what()) == "action failed";
        }
        producer.answered[round] = std::string(e.what()) == "Engine main-thread dispatch failed." && nested ? 2 : 3;
      }
    }
  }
};

TEST_F(ThreadStressDispatcherTest, ProducersLoseNothingRunNothingTwiceAndKeepTheirOrder) {
  const int producers = 8;
  const int rounds = engine::testing::SoakScaled(300, 3000);
  engine::LogCapture log;  // the timeouts warn, the throwing actions are reported to their callers
  std::vector<std::unique_ptr<Producer>> results;
  for (int p = 0; p < producers; ++p) results.push_back(std::make_unique<Producer>(rounds));

  std::atomic<bool> onMain{false};
  testsupport::ProducerThreads threads;
  threads.Start(producers, [&](int p) { Produce(*results[p], 1000u + static_cast<unsigned>(p), onMain); });
  std::mt19937 random(7);
  threads.DriveUntilDone([&] {
    onMain = true;
    if (random() % 2) {
      MainThreadDispatcher::Drain();
    } else {
      engine::Engine::RunFrame();  // the driver drains
    }
    onMain = false;
    // Now and then the main loop stalls for longer than the short waits, so those time out.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 16 == 0 ? 3000 : 50));
  });

  int timedOut = 0;
  for (int p = 0; p < producers; ++p) {
    const Producer& producer = *results[p];
    for (int round = 0; round < rounds; ++round) {
      SCOPED_TRACE("producer " + std::to_string(p) + " round " + std::to_string(round));
      const int runs = producer.runs[round].load();
      switch (producer.kinds[round]) {
        case Kind::Enqueue:
          ASSERT_EQ(runs, 1);
          break;
        case Kind::Blocking:
          ASSERT_EQ(producer.answered[round], 1);
          ASSERT_EQ(runs, 1);
          break;
        case Kind::BlockingShortWait:
          // A wait that timed out leaves an action that either had started (and finished) or never runs.
          ASSERT_TRUE(producer.answered[round] == 0 || producer.answered[round] == 1);
          if (producer.answered[round] == 1) {
            ASSERT_EQ(runs, 1);
          } else {
            ASSERT_LE(runs, 1);
            ++timedOut;
          }
          break;
        case Kind::BlockingThrows:
          ASSERT_EQ(producer.answered[round], 2) << "the action's error comes back nested in the dispatch failure";
          ASSERT_EQ(runs, 1);
          break;
      }
    }
    ASSERT_TRUE(testsupport::InProducerOrder(producer.order)) << "producer " << p;
  }
  EXPECT_GT(timedOut, 0) << "the stalls made some short waits time out";
}

}  // namespace
}  // namespace bindingtest
