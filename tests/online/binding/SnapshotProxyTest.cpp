/*
 * Runs SnapshotProxy the way the SDK library uses it: calls arrive by method name from another
 * thread, and the proxy has the host's provider do the work on the main thread while the caller
 * waits. The fixture joins the two through one shared provider, whose fields a test changes
 * between calls to script the next answer and reads afterwards to see what was done. Frames must
 * run while a call waits, otherwise it ends in a timeout, which one test brings about on purpose.
 * The last test takes the proxy from the client instead of building it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/platform/InteropException.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/SnapshotProxy.h"
#include "online/binding/VeltoSdkClient.h"
#include "tests/online/binding/BindingFixture.h"

namespace bindingtest {
namespace {

using VeltoSDK::VeltoSdkClient;

// A host provider that records the thread of each call.
class RecordingProvider : public VeltoSDK::VeltoSdkSnapshotProvider {
 public:
  std::string BuildSnapshot() override {
    Touch();
    if (!buildError.empty()) throw std::runtime_error(buildError);
    return local;
  }
  void ApplySnapshot(const std::string& dataJson) override {
    Touch();
    // Keeping the text exactly as given makes the next BuildSnapshot return it, so a guarded apply
    // compares against the latest applied data.
    local = dataJson;
    ++applies;
  }
  std::string MigrateSnapshot(const std::string& dataJson) override {
    Touch();
    return migrated.empty() ? dataJson : migrated;
  }

  std::string local = R"({"score":1})";
  std::string migrated;
  std::string buildError;
  int applies = 0;
  int calls = 0;
  bool offMainThread = false;

 private:
  void Touch() {
    ++calls;
    if (!VeltoSDK::MainThreadDispatcher::IsMainThread()) offMainThread = true;
  }
};

class SnapshotProxyTest : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    ASSERT_TRUE(VeltoSDK::MainThreadDispatcher::InitializeOnMainThread());
    proxy = std::make_shared<VeltoSDK::SnapshotProxy>(provider);
  }
  // The library's call on a thread of its own while frames run: its text result, or "error: " + message.
  std::string Call(const char* method, std::vector<engine::InteropValue> args = {}) {
    return OnOtherThread<std::string>([&] {
      try {
        const auto result = proxy->Call(method, args);
        if (result.IsBool()) return std::string(result.AsBool() ? "true" : "false");
        return result.IsNull() ? std::string("null") : result.AsString();
      } catch (const engine::InteropException& e) {
        // The cause follows a slash only when there is one, so a plain refusal by the proxy can be
        // told from a wrapped provider error.
        return "error: " + std::string(e.what()) + (e.Cause().empty() ? "" : " / " + e.Cause());
      }
    });
  }

  std::shared_ptr<RecordingProvider> provider = std::make_shared<RecordingProvider>();
  std::shared_ptr<VeltoSDK::SnapshotProxy> proxy;
};

TEST_F(SnapshotProxyTest, ProviderRunsOnTheMainThreadForEachCall) {
  EXPECT_EQ(Call("buildSnapshot"), R"({"score":1})");
  provider->migrated = R"({"schemaVersion":1})";
  EXPECT_EQ(Call("migrateSnapshot", {"{}"}), R"({"schemaVersion":1})");
  EXPECT_EQ(Call("hasPersistableData", {"{}"}), "false") << "the base class's default";
  EXPECT_EQ(Call("applySnapshot", {R"({"score":9})"}), "null");
  EXPECT_EQ(provider->local, R"({"score":9})");
  EXPECT_EQ(provider->calls, 3) << "build, migrate, apply (the data check is the base class's)";
  EXPECT_FALSE(provider->offMainThread);
}

TEST_F(SnapshotProxyTest, GuardedApplyNeedsTheExactExpectedLocalText) {
  EXPECT_EQ(Call("tryApplySnapshot", {R"({"score":2})", R"({"score":50})"}), "false");
  // The space after the brace leaves the JSON value unchanged, yet the apply is refused: the
  // comparison is on text, not on parsed content.
  EXPECT_EQ(Call("tryApplySnapshot", {R"({"score":1} )", R"({"score":50})"}), "false") << "one character more";
  EXPECT_EQ(provider->applies, 0);
  EXPECT_EQ(Call("tryApplySnapshot", {R"({"score":1})", R"({"score":50})"}), "true");
  EXPECT_EQ(provider->local, R"({"score":50})");
}

TEST_F(SnapshotProxyTest, BlankResultsAreRefused) {
  provider->local = "  \n";
  // No cause is appended here, unlike with a provider error: the refusal is not wrapped in the
  // dispatch failure.
  EXPECT_EQ(Call("buildSnapshot"), "error: Snapshot provider returned an empty snapshot.");
  // A tab is not an empty string, so the provider returns it instead of passing its input through.
  provider->migrated = "\t";
  EXPECT_EQ(Call("migrateSnapshot", {"{\"a\":1}"}), "error: Snapshot migration returned an empty snapshot.");
}

TEST_F(SnapshotProxyTest, ProviderErrorReachesTheLibraryInsideTheDispatchFailure) {
  provider->buildError = "build snapshot: save belongs to another account";
  EXPECT_EQ(Call("buildSnapshot"),
            "error: Engine main-thread dispatch failed. / build snapshot: save belongs to another account");
}

struct TimeoutCase {
  const char* method;
  std::vector<engine::InteropValue> args;
  const char* message;
};

TEST_F(SnapshotProxyTest, StoppedMainLoopTimesEachCallOutWithItsOwnMessage) {
  const auto quick = std::make_shared<VeltoSDK::SnapshotProxy>(provider, 20);
  const std::vector<TimeoutCase> cases = {
      {"buildSnapshot", {}, "Engine main-thread snapshot build timed out."},
      {"migrateSnapshot", {"{}"}, "Engine main-thread snapshot migration timed out."},
      {"tryApplySnapshot", {"{}", "{}"}, "Engine guarded snapshot apply timed out."},
      {"applySnapshot", {"{}"}, "Engine main-thread snapshot apply timed out."},
      {"hasPersistableData", {"{}"}, "Engine main-thread snapshot data check timed out."},
  };
  for (const auto& row : cases) {
    std::string message;
    // Joining at once keeps the main thread blocked here, so no frame can run and each call has to
    // give up after its short wait.
    std::thread([&] {
      try {
        quick->Call(row.method, row.args);
      } catch (const engine::InteropException& e) {
        message = e.what();
      }
    }).join();
    EXPECT_EQ(message, row.message);
  }
  // This frame is the first chance for the queued work to run; a provider call now would change
  // state after the library was told the call had timed out.
  engine::Engine::RunFrame();
  EXPECT_EQ(provider->calls, 0) << "timed-out work is discarded when the loop resumes";
}

TEST_F(SnapshotProxyTest, ClientHandsTheLibraryAProxyOfTheSnapshotInterface) {
  FakeBridgeClass bridgeClass;
  ASSERT_TRUE(VeltoSdkClient::Initialize("{}"));
  VeltoSdkClient::SetSnapshotProvider(provider);
  const auto handed = bridgeClass.Last()->Proxy("setSnapshotProvider");
  ASSERT_TRUE(handed);
  EXPECT_EQ(handed->ClassName(), VeltoSdkClient::SnapshotProviderInterface);
  // Replaces the fixture's own proxy, so Call below goes through the object the library was given.
  proxy = std::dynamic_pointer_cast<VeltoSDK::SnapshotProxy>(handed);
  ASSERT_TRUE(proxy);
  EXPECT_EQ(Call("buildSnapshot"), R"({"score":1})");
}

}  // namespace
}  // namespace bindingtest
