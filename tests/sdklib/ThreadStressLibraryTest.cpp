// The local library called from many client threads at once, through the real binding, while the test's thread
// plays the main thread: store-catalog and exit requests answered by the library's worker, cloud checkpoints
// that block their callers on the main thread, uploads that block the worker there, with the main loop stalling
// past the wait now and then so blocking calls are cancelled at their timeout, and purchases racing for the
// account's one open order. Every answer and event arrives once, in each caller's order, on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/LogCapture.h"
#include "engine/platform/AppContext.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/SnapshotProxy.h"
#include "online/binding/VeltoSdkClient.h"
#include "sdklib/LocalSdk.h"
#include "sdklib/SdkWorker.h"
#include "sdklib/VeltoSdkPlatformBridge.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/engine/platform/SoakScale.h"
#include "tests/sdklib/SdkTestSupport.h"
#include "tests/support/ProducerThreads.h"

namespace sdktest {
namespace {

using VeltoSDK::MainThreadDispatcher;
using VeltoSDK::VeltoSdkClient;

constexpr int ShortWaitMs = 5;  // milliseconds a blocking snapshot call waits for the main thread

// "<producer>:<round>", the id a producer gives its requests.
std::string RequestId(int producer, int round) { return std::to_string(producer) + ":" + std::to_string(round); }

std::pair<int, int> ParseRequestId(const std::string& id) {
  const auto colon = id.find(':');
  return {std::stoi(id.substr(0, colon)), std::stoi(id.substr(colon + 1))};
}

// The game's side of the cloud save: only the main thread may touch it. Its progress grows every frame, so
// uploads keep finding something new to store.
class MainThreadGame : public VeltoSDK::VeltoSdkSnapshotProvider {
 public:
  std::string BuildSnapshot() override {
    Check();
    return "{\"score\":" + std::to_string(score) + "}";
  }
  void ApplySnapshot(const std::string&) override { Check(); }
  bool HasPersistableData(const std::string& dataJson) override {
    Check();
    return FakeSnapshotProvider::HoldsProgress(dataJson);
  }

  int score = 1;  // main thread only
  std::atomic<bool> offMain{false};

 private:
  void Check() {
    if (!MainThreadDispatcher::IsMainThread()) offMain = true;
  }
};

class ThreadStressLibraryTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    MainThreadDispatcher::ResetForTesting();
    VeltoSdkClient::ResetForColdStart();
    engine::AppContext::Current()->SetDataDir(data.Path());
    velto_local::RegisterPlatformBridge();
    VeltoSdkClient::OnEvent.Subscribe([this](const std::string& name, const std::string& payload) {
      if (!MainThreadDispatcher::IsMainThread()) eventOffMain = true;
      events.emplace_back(name, Json::parse(payload));
    });
    ASSERT_TRUE(VeltoSdkClient::Initialize(TestConfig().dump()));
    sdk = velto_local::LocalSdk::Active();
    ASSERT_TRUE(sdk);
    sdk->SetSnapshotProvider(std::make_shared<VeltoSDK::SnapshotProxy>(game, ShortWaitMs));
    VeltoSdkClient::Bootstrap();
    SettleWhileDraining();
    ASSERT_EQ(Named("BootstrapReady").size(), 1u);
    events.clear();
  }
  void TearDown() override {
    SettleWhileDraining();
    VeltoSdkClient::ResetForColdStart();
    VeltoSdkClient::OnEvent.Clear();
    MainThreadDispatcher::ResetForTesting();
    engine::AppContext::Current()->Reset();
    EngineFixture::TearDown();
  }

  // Frames until a frame that began with the library's worker idle delivered no event: every event is in, and
  // no handler asked the library for more. The worker may be waiting on this thread meanwhile.
  void SettleWhileDraining() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      const bool idle = velto_local::SdkWorker::Library().WaitIdle(std::chrono::milliseconds(0));
      const std::size_t before = events.size();
      engine::Engine::RunFrame();
      if (idle && events.size() == before) return;
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the library never settled";
    }
  }

  std::vector<Json> Named(const std::string& name) const {
    std::vector<Json> found;
    for (const auto& [event, payload] : events) {
      if (event == name) found.push_back(payload);
    }
    return found;
  }

  std::shared_ptr<MainThreadGame> game = std::make_shared<MainThreadGame>();
  std::shared_ptr<velto_local::LocalSdk> sdk;
  std::vector<std::pair<std::string, Json>> events;  // main thread only
  std::atomic<bool> eventOffMain{false};
};

enum class Call { Catalog, Exit, Checkpoint, SaveNow, MarkDirty };

TEST_F(ThreadStressLibraryTest, CallsFromManyThreadsAreAnsweredOnceInEachCallersOrder) {
  const int producers = 6;
  const int rounds = engine::testing::SoakScaled(200, 2000);
  engine::LogCapture log;  // timed-out snapshot calls warn
  std::vector<std::vector<Call>> calls(producers, std::vector<Call>(rounds));
  std::vector<std::shared_ptr<FakeCatalogCallback>> callbacks;
  for (int p = 0; p < producers; ++p) callbacks.push_back(std::make_shared<FakeCatalogCallback>());
  std::atomic<int> checkpointsDone{0};
  std::atomic<int> checkpointsFailed{0};

  testsupport::ProducerThreads clients;
  clients.Start(producers, [&](int p) {
    std::mt19937 random(500u + static_cast<unsigned>(p));
    for (int round = 0; round < rounds; ++round) {
      const int roll = std::uniform_int_distribution<int>(0, 9)(random);
      const Call call = roll < 4 ? Call::Catalog
                        : roll < 6 ? Call::Exit
                        : roll < 8 ? Call::Checkpoint
                        : roll < 9 ? Call::SaveNow
                                   : Call::MarkDirty;
      calls[p][round] = call;
      switch (call) {
        case Call::Catalog: sdk->RequestStoreCatalog(RequestId(p, round), callbacks[p]); break;
        case Call::Exit: sdk->RequestBootstrapExit(RequestId(p, round)); break;
        case Call::Checkpoint: ++(sdk->CheckpointCloudLocal() ? checkpointsDone : checkpointsFailed); break;
        case Call::SaveNow: sdk->SaveCloudNow("stress"); break;
        case Call::MarkDirty: sdk->MarkCloudDirty("stress"); break;
      }
    }
  });
  std::mt19937 random(11);
  clients.DriveUntilDone([&] {
    engine::Engine::RunFrame();
    ++game->score;
    // Now and then the main loop stalls for longer than a blocking call waits, so those time out.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 64 == 0 ? 3000 * ShortWaitMs : 100));
  });
  SettleWhileDraining();

  EXPECT_FALSE(eventOffMain.load());
  EXPECT_FALSE(game->offMain.load()) << "snapshot calls run on the main thread only";

  // Catalog and exit requests: each answered once, in its caller's order, both by event and by callback.
  std::vector<std::vector<int>> expected(producers), answeredByEvent(producers), answeredByCallback(producers);
  for (int p = 0; p < producers; ++p) {
    for (int round = 0; round < rounds; ++round) {
      if (calls[p][round] == Call::Catalog || calls[p][round] == Call::Exit) expected[p].push_back(round);
    }
    for (const auto& [id, envelope] : callbacks[p]->Results()) {
      const auto [producer, round] = ParseRequestId(id);
      ASSERT_EQ(producer, p) << "a result reached another caller's callback";
      ASSERT_EQ(Json::parse(envelope)["data"]["revision"], 3) << id;
      answeredByCallback[p].push_back(round);
    }
  }
  for (const auto& [name, payload] : events) {
    if (name != "StoreCatalogResult" && name != "BootstrapExitRequested") continue;
    const auto [producer, round] = ParseRequestId(payload.value(name == "StoreCatalogResult" ? "requestId" : "reason", ""));
    answeredByEvent[producer].push_back(round);
  }
  for (int p = 0; p < producers; ++p) {
    SCOPED_TRACE("producer " + std::to_string(p));
    EXPECT_EQ(answeredByEvent[p], expected[p]);
    std::vector<int> catalogRounds;
    for (const int round : expected[p]) {
      if (calls[p][round] == Call::Catalog) catalogRounds.push_back(round);
    }
    EXPECT_EQ(answeredByCallback[p], catalogRounds);
  }

  // Uploads: every one that began ended once; each stored revision is the next one.
  std::map<std::string, int> cloudStates;
  std::vector<std::int64_t> revisions;
  for (const Json& state : Named("CloudSyncStateChanged")) {
    ++cloudStates[state["state"]];
    if (state["state"] == "uploaded") revisions.push_back(state["revision"]);
  }
  EXPECT_EQ(cloudStates["uploading"],
            cloudStates["uploaded"] + cloudStates["up_to_date"] + cloudStates["upload_skipped"] + cloudStates["upload_failed"]);
  for (std::size_t i = 1; i < revisions.size(); ++i) EXPECT_EQ(revisions[i], revisions[i - 1] + 1);

  std::cout << "[ library stress ] calls=" << producers * rounds << " answered=" << events.size()
            << " checkpoints=" << checkpointsDone.load() << " timed-out=" << checkpointsFailed.load()
            << " uploads=" << cloudStates["uploaded"] << " upload-timeouts=" << cloudStates["upload_failed"] << "\n";
  // How many of the mix's blocking calls went through or met a stall depends on the machine's pace. Both
  // outcomes are made certain below: a call the main thread never takes, then calls it takes in time.
  std::atomic<bool> stalledCheckpoint{true};
  testsupport::ProducerThreads stalled;
  stalled.Start(1, [&](int) { stalledCheckpoint = sdk->CheckpointCloudLocal(); });
  stalled.Join();
  stalled.DriveUntilDone(engine::Engine::RunFrame);
  EXPECT_FALSE(stalledCheckpoint.load()) << "a call the main thread never took must time out";
  // Cancelled calls leave nothing stuck: the next checkpoint and upload work (given the usual wait, as a busy
  // machine may miss a few milliseconds).
  sdk->SetSnapshotProvider(std::make_shared<VeltoSDK::SnapshotProxy>(game));
  std::atomic<bool> checkpointAfter{false};
  testsupport::ProducerThreads last;
  last.Start(1, [&](int) { checkpointAfter = sdk->CheckpointCloudLocal(); });
  last.DriveUntilDone(engine::Engine::RunFrame);
  EXPECT_TRUE(checkpointAfter.load());
  events.clear();
  ++game->score;
  sdk->SaveCloudNow("after");
  SettleWhileDraining();
  ASSERT_FALSE(Named("CloudSyncStateChanged").empty());
  EXPECT_EQ(Named("CloudSyncStateChanged").back()["state"], "uploaded");
}

TEST_F(ThreadStressLibraryTest, PurchasesRacingFromManyThreadsOpenOneOrderAtATimeEachGrantedAndFinishedOnce) {
  const int producers = 6;
  const int attempts = engine::testing::SoakScaled(300, 3000);
  // The host finishes every verified purchase as soon as it hears of it, as the purchase service does.
  VeltoSdkClient::OnEvent.Subscribe([](const std::string& name, const std::string& payload) {
    if (name == "PurchaseVerified") VeltoSdkClient::FinishPurchase(Json::parse(payload)["transactionKey"], true);
  });
  std::vector<std::vector<int>> accepted(producers);  // each producer's own

  testsupport::ProducerThreads clients;
  clients.Start(producers, [&](int p) {
    for (int round = 0; round < attempts; ++round) {
      if (sdk->StartConsumablePurchase("gems_small", RequestId(p, round))) accepted[p].push_back(round);
      std::this_thread::yield();
    }
  });
  clients.DriveUntilDone(engine::Engine::RunFrame);
  SettleWhileDraining();

  // One order open at a time: its start, verification and finish come before the next order starts.
  std::vector<std::vector<int>> verified(producers);
  std::map<std::string, int> finishedByKey;
  std::string open;  // the client purchase id of the order in flight
  for (const auto& [name, payload] : events) {
    if (name == "PurchaseStarted") {
      ASSERT_EQ(open, "") << "two orders open at once";
      open = payload["clientPurchaseId"];
    } else if (name == "PurchaseVerified") {
      ASSERT_EQ(payload["clientPurchaseId"], open);
      const auto [producer, round] = ParseRequestId(open);
      verified[producer].push_back(round);
    } else if (name == "PurchaseFinished") {
      ASSERT_EQ(payload["clientPurchaseId"], open);
      EXPECT_EQ(payload["finalizationState"], "consumed");
      ++finishedByKey[payload["transactionKey"]];
      open.clear();
    }
  }
  EXPECT_EQ(open, "") << "an order was left open";
  int total = 0;
  for (int p = 0; p < producers; ++p) {
    EXPECT_EQ(verified[p], accepted[p]) << "producer " << p << ": every accepted purchase verified once, in order";
    total += static_cast<int>(accepted[p].size());
  }
  EXPECT_EQ(static_cast<int>(finishedByKey.size()), total) << "a transaction key per purchase";
  for (const auto& [key, finishes] : finishedByKey) EXPECT_EQ(finishes, 1) << key;
  std::cout << "[ purchase race ] attempts=" << producers * attempts << " accepted=" << total << "\n";
  EXPECT_GT(total, 1) << "purchases came through while others were refused";
  EXPECT_EQ(sdk->State()["openOrders"], 0);
}

}  // namespace
}  // namespace sdktest
