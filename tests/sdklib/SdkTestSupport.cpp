/*
 * Plays the host's side of the bridge for the library tests and supplies the fixture that runs the
 * library in a temporary folder. The fakes are interop proxies whose handlers record calls under a
 * mutex, because the library may call them from another thread while the test reads. A test
 * usually calls Start, then BootstrapAndWait, then makes host calls and waits on the listener.
 * Settle waits until the library's shared worker is idle, which is needed before checking that
 * something did not happen and before files are removed.
 */
#include "tests/sdklib/SdkTestSupport.h"

#include <exception>
#include <thread>

#include "engine/platform/Guid.h"
#include "sdklib/SdkControls.h"
#include "sdklib/SdkWorker.h"

namespace sdktest {

namespace {

constexpr auto WaitLimit = std::chrono::seconds(5);

std::string Text(const engine::InteropValue& value) { return value.AsOptionalString().value_or(""); }

}  // namespace

// Remembers the thread that builds the listener, which is the test's own when Start makes it. One
// event delivered on that thread sets the flag for good; Clear empties the events but leaves the
// flag.
FakeListener::FakeListener() : InteropProxy(velto_local::VeltoSdkPlatformBridge::EventListenerInterface) {
  const auto caller = std::this_thread::get_id();
  Define("onEngineEvent", 2, [this, caller](engine::InteropArgs args) {
    {
      std::lock_guard lock(mutex);
      events.push_back(HostEvent{Text(args[0]), Json::parse(Text(args[1]))});
      if (std::this_thread::get_id() == caller) onCallerThread = true;
    }
    // Notified after the lock is released, so a woken waiter can take the mutex at once.
    arrived.notify_all();
    return engine::InteropValue();
  });
}

std::vector<HostEvent> FakeListener::Events() const {
  std::lock_guard lock(mutex);
  return events;
}

std::vector<std::string> FakeListener::Names() const {
  std::vector<std::string> names;
  for (const auto& event : Events()) names.push_back(event.name);
  return names;
}

std::vector<Json> FakeListener::Payloads(const std::string& name) const {
  std::vector<Json> found;
  for (const auto& event : Events()) {
    if (event.name == name) found.push_back(event.payload);
  }
  return found;
}

// Returns the payload of the count-th event of that name, or nothing after WaitLimit. Events that
// came before the call count too: with A, B, A recorded, waiting for A with count 2 returns at
// once with the third event's payload. The scan restarts at each wake-up, so Clear also restarts
// the numbering, and a count of 0 never matches.
std::optional<Json> FakeListener::WaitFor(const std::string& name, std::size_t count) const {
  std::unique_lock lock(mutex);
  std::optional<Json> last;
  arrived.wait_for(lock, WaitLimit, [&] {
    std::size_t seen = 0;
    for (const auto& event : events) {
      if (event.name == name && ++seen == count) last = event.payload;
    }
    return last.has_value();
  });
  return last;
}

bool FakeListener::CameOnCallerThread() const {
  std::lock_guard lock(mutex);
  return onCallerThread;
}

void FakeListener::Clear() {
  std::lock_guard lock(mutex);
  events.clear();
}

FakeSnapshotProvider::FakeSnapshotProvider()
    : InteropProxy(velto_local::VeltoSdkPlatformBridge::SnapshotProviderInterface) {
  using engine::InteropArgs;
  using engine::InteropValue;
  Define("buildSnapshot", 0, [this](InteropArgs) {
    std::function<void()> write;
    InteropValue built;
    {
      std::lock_guard lock(mutex);
      // Counted before the failure check, so failed builds are included in Builds.
      ++builds;
      if (failuresLeft > 0) {
        --failuresLeft;
        // As the host's dispatcher raises it: a generic message over the provider's own reason.
        try {
          throw std::runtime_error(failMessage);
        } catch (...) {
          std::throw_with_nested(std::runtime_error("snapshot provider failed"));
        }
      }
      built = InteropValue(local);
      // The swap empties the member, so the hook runs once; a build that fails earlier leaves it
      // for the next one.
      std::swap(write, afterBuild);
    }
    // Runs after the lock is released because the hook may call SetLocal, which takes the same
    // mutex. The snapshot was already taken, so the caller gets the state from before this write,
    // as if the player had progressed meanwhile.
    if (write) write();
    return built;
  });
  Define("migrateSnapshot", 1, [](InteropArgs a) { return InteropValue(Text(a[0])); });
  Define("hasPersistableData", 1, [](InteropArgs a) { return InteropValue(HoldsProgress(Text(a[0]))); });
  Define("applySnapshot", 1, [this](InteropArgs a) {
    std::lock_guard lock(mutex);
    local = Text(a[0]);
    ++applies;
    return InteropValue();
  });
  // Compare and swap: the new snapshot is applied only if the local one still equals the expected
  // text, character for character. The expected text is recorded even when the attempt is refused,
  // so TryApplies can be longer than the number of successful applies.
  Define("tryApplySnapshot", 2, [this](InteropArgs a) {
    std::lock_guard lock(mutex);
    tryApplies.push_back(Text(a[0]));
    if (Text(a[0]) != local) return InteropValue(false);
    local = Text(a[1]);
    ++applies;
    return InteropValue(true);
  });
}

void FakeSnapshotProvider::SetLocal(std::string json) {
  std::lock_guard lock(mutex);
  local = std::move(json);
}

std::string FakeSnapshotProvider::Local() const {
  std::lock_guard lock(mutex);
  return local;
}

void FakeSnapshotProvider::FailBuilds(std::string message, int count) {
  std::lock_guard lock(mutex);
  failMessage = std::move(message);
  failuresLeft = count;
}

void FakeSnapshotProvider::AfterNextBuild(std::function<void()> write) {
  std::lock_guard lock(mutex);
  afterBuild = std::move(write);
}

int FakeSnapshotProvider::Builds() const {
  std::lock_guard lock(mutex);
  return builds;
}

int FakeSnapshotProvider::Applies() const {
  std::lock_guard lock(mutex);
  return applies;
}

std::vector<std::string> FakeSnapshotProvider::TryApplies() const {
  std::lock_guard lock(mutex);
  return tryApplies;
}

// Malformed text, a document that is not an object and a missing score all count as no progress,
// as does a score of 0.
bool FakeSnapshotProvider::HoldsProgress(const std::string& json) {
  const auto document = Json::parse(json, nullptr, false);
  return document.is_object() && document.value("score", 0) > 0;
}

FakeCatalogCallback::FakeCatalogCallback()
    : InteropProxy(velto_local::VeltoSdkPlatformBridge::StoreCatalogCallbackInterface) {
  Define("onStoreCatalogResult", 2, [this](engine::InteropArgs a) {
    std::lock_guard lock(mutex);
    results.emplace_back(Text(a[0]), Text(a[1]));
    return engine::InteropValue();
  });
}

std::vector<std::pair<std::string, std::string>> FakeCatalogCallback::Results() const {
  std::lock_guard lock(mutex);
  return results;
}

Json TestConfig(const Json& patch) {
  Json config = Json::parse(R"({
    "configVersion": 1,
    "appId": "test.numble",
    "cloud": {"debounceMs": 0},
    "store": {"latencyMs": 0, "catalog": {"revision": 3, "iap": [
      {"productId": "gems_small", "priceUsd": "0.99", "title": "300 Gems", "rewards": {"1": 300}},
      {"productId": "gems_off", "priceUsd": "1.99", "enabled": false, "rewards": {"1": 650}}]}},
    "billing": {"latencyMs": 0, "pendingVerifyMs": 20},
    "giftCodes": {"latencyMs": 0, "codes": [
      {"code": "Hello100", "rewards": {"1": 100}},
      {"code": "TWICE", "rewards": {"1": 5}, "usesPerAccount": 2},
      {"code": "OLD", "rewards": {"1": 50}, "expiresAtMs": 1000},
      {"code": "OVER", "rewards": {"1": 50}, "eventEnded": true}]}
  })");
  // A merge patch joins objects key by key, removes a key whose patch value is null and replaces
  // arrays whole. A patch that sets giftCodes.codes must therefore list every code the test needs,
  // while one that sets only billing.latencyMs keeps pendingVerifyMs at 20.
  config.merge_patch(patch);
  return config;
}

// Only prepares the folder, context and provider; the test calls Start itself, so it can choose
// the config or place files first. The random folder name keeps tests running at the same time
// apart.
void SdkLibraryTest::SetUp() {
  dataDir = std::filesystem::temp_directory_path() / ("numble-sdk-" + engine::Guid::NewHex32());
  std::filesystem::create_directories(dataDir);
  context = std::make_shared<engine::AppContext>();
  context->SetDataDir(dataDir);
  provider = std::make_shared<FakeSnapshotProvider>();
}

// The order matters: the bridge goes first, then its remaining work drains, and only then are the
// controls reset and the folder deleted, so no running job sees either change.
void SdkLibraryTest::TearDown() {
  bridge.reset();
  Settle();
  velto_local::SdkControls::Reset();
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
}

// The listener is new at each start, so event counts begin at zero, while the provider and the
// data folder carry over. The host is attached before initialize so that a listener is in place
// from then on. When initialize throws, the bridge and listener are already set but the provider
// is not.
void SdkLibraryTest::Start(const Json& config) {
  bridge = std::make_shared<velto_local::VeltoSdkPlatformBridge>();
  listener = std::make_shared<FakeListener>();
  Call("attachHost", {listener});
  Call("initialize", {context, config.dump()});
  Call("setSnapshotProvider", {provider});
}

void SdkLibraryTest::Restart(const Json& config) {
  bridge.reset();  // its queued work goes with it, as with a process that ends
  Settle();
  Start(config);
}

Json SdkLibraryTest::BootstrapAndWait() {
  // Earlier bootstraps may have left events, so the wait is for one more than those: with one
  // recorded, it waits for the second.
  const std::size_t before = listener->Payloads("BootstrapReady").size();
  Call("bootstrap");
  const auto ready = listener->WaitFor("BootstrapReady", before + 1);
  EXPECT_TRUE(ready.has_value()) << "no BootstrapReady";
  Settle();
  return ready.value_or(Json());
}

// A failed ASSERT leaves only this function; the calling test is marked failed but runs on.
void SdkLibraryTest::Settle() { ASSERT_TRUE(velto_local::SdkWorker::Library().WaitIdle(WaitLimit)); }

engine::InteropValue SdkLibraryTest::Call(const char* method, std::initializer_list<engine::InteropValue> args) {
  return bridge->Call(method, args);
}

}  // namespace sdktest
