#pragma once
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/AppContext.h"
#include "engine/platform/InteropProxy.h"
#include "sdklib/LocalSdk.h"
#include "sdklib/VeltoSdkPlatformBridge.h"

namespace sdktest {

using Json = nlohmann::ordered_json;

struct HostEvent {
  std::string name;
  Json payload;
};

// The host's event listener: records every event the library emits, with the thread it came on.
class FakeListener : public engine::InteropProxy {
 public:
  FakeListener();

  std::vector<HostEvent> Events() const;
  std::vector<std::string> Names() const;
  // Events of that name, in order.
  std::vector<Json> Payloads(const std::string& name) const;
  // Waits (up to 5 s) until `count` events of that name arrived; the last of them, or nullopt.
  std::optional<Json> WaitFor(const std::string& name, std::size_t count = 1) const;
  bool CameOnCallerThread() const;
  void Clear();

 private:
  mutable std::mutex mutex;
  mutable std::condition_variable arrived;
  std::vector<HostEvent> events;
  bool onCallerThread = false;
};

// The host's snapshot provider. A document "holds progress" when its "score" is above 0.
class FakeSnapshotProvider : public engine::InteropProxy {
 public:
  FakeSnapshotProvider();

  void SetLocal(std::string json);
  std::string Local() const;
  // The next buildSnapshot calls fail with this message (empty: succeed).
  void FailBuilds(std::string message, int count = 1000000);
  // Runs `write` once, on the library's thread, right after the next buildSnapshot has answered: the host
  // writing its save while the library works with the snapshot it just read.
  void AfterNextBuild(std::function<void()> write);
  int Builds() const;
  int Applies() const;
  std::vector<std::string> TryApplies() const;  // expected local texts, in order

  static bool HoldsProgress(const std::string& json);

 private:
  mutable std::mutex mutex;
  std::string local = "{}";
  std::string failMessage;
  int failuresLeft = 0;
  std::function<void()> afterBuild;
  int builds = 0;
  int applies = 0;
  std::vector<std::string> tryApplies;
};

// The store-catalog callback: records results.
class FakeCatalogCallback : public engine::InteropProxy {
 public:
  FakeCatalogCallback();
  std::vector<std::pair<std::string, std::string>> Results() const;

 private:
  mutable std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> results;
};

// A config with zero latencies and a small catalog and code table; `patch` is merged over it.
Json TestConfig(const Json& patch = Json::object());

// A library over a temporary data folder. Start() attaches the listener and initialises; Restart() drops the
// bridge and starts a new one on the same folder, as a new process would.
class SdkLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Start(const Json& config = TestConfig());
  void Restart(const Json& config = TestConfig());
  // Bootstraps and waits for BootstrapReady; its payload.
  Json BootstrapAndWait();
  // Waits until the library has no queued work.
  void Settle();
  engine::InteropValue Call(const char* method, std::initializer_list<engine::InteropValue> args = {});

  std::filesystem::path dataDir;
  std::shared_ptr<engine::AppContext> context;
  std::shared_ptr<velto_local::VeltoSdkPlatformBridge> bridge;
  std::shared_ptr<FakeListener> listener;
  std::shared_ptr<FakeSnapshotProvider> provider;
};

}  // namespace sdktest
