// The SDK library's threads all at once: events from many threads while others subscribe and unsubscribe,
// store-catalog results for many requests (with foreign ones mixed in) while the main thread keeps asking,
// and snapshot requests blocking many threads while the main thread answers them. Everything reaches the main
// thread once, in each thread's order.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/InteropException.h"
#include "engine/platform/InteropRegistry.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/SnapshotProxy.h"
#include "online/binding/VeltoSdkClient.h"
#include "tests/engine/platform/SoakScale.h"
#include "tests/online/binding/BindingFixture.h"
#include "tests/support/ProducerThreads.h"

namespace bindingtest {
namespace {

using VeltoSDK::MainThreadDispatcher;
using VeltoSDK::VeltoSdkClient;

// The library side: keeps the event listener and every store-catalog request it is handed.
class ThreadedLibrary : public engine::InteropObject {
 public:
  ThreadedLibrary() : InteropObject(VeltoSdkClient::BridgeClass) {
    Define("attachHost", 1, [this](engine::InteropArgs args) {
      std::lock_guard lock(mutex);
      listener = args[0].AsObject();
      return engine::InteropValue();
    });
    Define("initialize", 2, [](engine::InteropArgs) { return engine::InteropValue(); });
    Define("requestStoreCatalog", 2, [this](engine::InteropArgs args) {
      std::lock_guard lock(mutex);
      requests.emplace_back(args[0].AsString(), args[1].AsObject());
      return engine::InteropValue();
    });
  }

  std::mutex mutex;
  std::shared_ptr<engine::InteropObject> listener;
  std::vector<std::pair<std::string, std::shared_ptr<engine::InteropObject>>> requests;
};

class ThreadStressClientTest : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    engine::InteropRegistry::Register(VeltoSdkClient::BridgeClass, [this] {
      library = std::make_shared<ThreadedLibrary>();
      return library;
    });
    ASSERT_TRUE(VeltoSdkClient::Initialize("{}"));
    ASSERT_TRUE(library && library->listener);
  }
  void TearDown() override {
    engine::InteropRegistry::Unregister(VeltoSdkClient::BridgeClass);
    BindingFixture::TearDown();
  }

  std::shared_ptr<ThreadedLibrary> library;
};

TEST_F(ThreadStressClientTest, EventsFromManyThreadsArriveOnceInEachThreadsOrderWhileHandlersComeAndGo) {
  const int threads = 8;
  const int events = engine::testing::SoakScaled(500, 5000);
  std::vector<std::vector<int>> seen(threads);  // main thread only
  bool offMain = false;
  VeltoSdkClient::OnEvent.Subscribe([&](const std::string& name, const std::string& payload) {
    offMain = offMain || !MainThreadDispatcher::IsMainThread();
    if (name != "PurchaseStarted") return;
    const auto json = nlohmann::json::parse(payload);
    seen[json["p"].get<std::size_t>()].push_back(json["n"].get<int>());
  });

  testsupport::ProducerThreads workers;
  workers.Start(threads, [&, listener = library->listener](int p) {
    for (int n = 0; n < events; ++n) {
      listener->Call("onEngineEvent", {"PurchaseStarted", "{\"p\":" + std::to_string(p) + ",\"n\":" + std::to_string(n) + "}"});
    }
  });
  // Another library thread subscribes and unsubscribes handlers of its own the whole time.
  std::atomic<int> extraCalls{0};
  workers.Start(1, [&](int) {
    while (workers.Running() > 1) {
      const auto token = VeltoSdkClient::OnEvent.Subscribe([&](const std::string&, const std::string&) { ++extraCalls; });
      std::this_thread::yield();
      VeltoSdkClient::OnEvent.Unsubscribe(token);
    }
  });
  workers.DriveUntilDone(engine::Engine::RunFrame);

  EXPECT_FALSE(offMain);
  for (int p = 0; p < threads; ++p) EXPECT_TRUE(testsupport::EachOnceInProducerOrder(seen[p], events)) << "thread " << p;
}

TEST_F(ThreadStressClientTest, EveryStoreCatalogRequestCompletesOnceWithItsOwnResult) {
  const int requests = engine::testing::SoakScaled(400, 4000);
  const int threads = 6;
  std::map<int, std::vector<std::string>> results;  // request number -> results, main thread only
  int asked = 0;
  const auto ask = [&] {
    const int n = asked++;
    VeltoSdkClient::RequestStoreCatalog([&results, n](const std::string& result) { results[n].push_back(result); });
  };
  for (int i = 0; i < requests / 2; ++i) ask();

  // Library threads answer whatever is waiting: each request once with its own result, foreign ids between.
  std::atomic<std::size_t> nextAnswer{0};
  std::atomic<bool> allAsked{false};
  testsupport::ProducerThreads workers;
  workers.Start(threads, [&](int t) {
    std::mt19937 random(static_cast<unsigned>(t));
    for (;;) {
      std::pair<std::string, std::shared_ptr<engine::InteropObject>> request;
      std::size_t index = 0;
      bool done = false;
      {
        std::lock_guard lock(library->mutex);
        index = nextAnswer.load();
        if (index < library->requests.size()) {
          nextAnswer = index + 1;
          request = library->requests[index];
        } else {
          done = allAsked.load();
        }
      }
      if (done) break;
      if (!request.second) {
        std::this_thread::yield();
        continue;
      }
      if (random() % 3 == 0) request.second->Call("onStoreCatalogResult", {"foreign-" + std::to_string(index), "{}"});
      request.second->Call("onStoreCatalogResult", {request.first, "{\"answer\":" + std::to_string(index) + "}"});
    }
  });
  for (int i = requests / 2; i < requests; ++i) {
    ask();
    engine::Engine::RunFrame();
  }
  allAsked = true;
  workers.DriveUntilDone(engine::Engine::RunFrame);

  ASSERT_EQ(results.size(), static_cast<std::size_t>(requests));
  for (const auto& [n, got] : results) {
    ASSERT_EQ(got, std::vector<std::string>{"{\"answer\":" + std::to_string(n) + "}"}) << "request " << n;
  }
  EXPECT_EQ(VeltoSdkClient::PendingStoreCatalogRequests(), 0);
}

// A host provider whose state only the main thread may touch.
class CountingProvider : public VeltoSDK::VeltoSdkSnapshotProvider {
 public:
  std::string BuildSnapshot() override {
    Check();
    return "{\"version\":" + std::to_string(version) + "}";
  }
  void ApplySnapshot(const std::string&) override {
    Check();
    ++version;
  }
  int version = 0;
  bool offMain = false;

 private:
  void Check() { offMain = offMain || !MainThreadDispatcher::IsMainThread(); }
};

TEST_F(ThreadStressClientTest, SnapshotRequestsFromManyThreadsRunOnTheMainThreadOneAtATime) {
  const int threads = 6;
  const int calls = engine::testing::SoakScaled(150, 1500);
  auto provider = std::make_shared<CountingProvider>();
  auto proxy = std::make_shared<VeltoSDK::SnapshotProxy>(provider);
  std::atomic<int> applied{0};
  std::atomic<int> failures{0};
  testsupport::ProducerThreads workers;
  workers.Start(threads, [&](int) {
    for (int i = 0; i < calls; ++i) {
      try {
        // A guarded apply against the version this thread just saw: it applies unless another thread's
        // apply came in between, and never half-way.
        const std::string local = proxy->Call("buildSnapshot", {}).AsString();
        if (proxy->Call("tryApplySnapshot", {local, "{}"}).AsBool()) ++applied;
      } catch (const engine::InteropException&) {
        ++failures;
      }
    }
  });
  workers.DriveUntilDone(engine::Engine::RunFrame);

  EXPECT_FALSE(provider->offMain);
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(provider->version, applied.load()) << "every apply that reported true happened, and no other";
  EXPECT_GT(applied.load(), 0);
}

}  // namespace
}  // namespace bindingtest
