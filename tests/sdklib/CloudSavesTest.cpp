#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/LogCapture.h"
#include "sdklib/SdkControls.h"
#include "tests/sdklib/SdkTestSupport.h"

namespace sdktest {
namespace {

const std::string Fresh = R"({"score":0})";
const std::string Progress = R"({"score":120,"level":3})";
const std::string Seeded = R"({"score":0,"diamonds":200})";  // a fresh game's first start, written by the host

class CloudSavesTest : public SdkLibraryTest {
 protected:
  // Signs in as `account` and uploads `local` as its cloud save.
  void UploadAs(const std::string& account, const std::string& local) {
    ASSERT_TRUE(bridge->Sdk()->SwitchAccount(account));
    Settle();
    provider->SetLocal(local);
    Call("saveCloudNow", {"test"});
    Settle();
  }
  // Alice has a cloud save with progress; bob is signed in on a device whose save holds none.
  void AliceInTheCloudBobOnAFreshDevice() {
    Start();
    BootstrapAndWait();
    UploadAs("alice", Progress);
    UploadAs("bob", Fresh);
    provider->SetLocal(Fresh);
    listener->Clear();
  }
  // Alice is signed in with a change of her save still within the upload's debounce.
  void AliceSignedInWithAnUploadOwed() {
    Start(TestConfig({{"cloud", {{"debounceMs", 150}}}}));
    BootstrapAndWait();
    ASSERT_TRUE(bridge->Sdk()->SwitchAccount("alice"));
    Settle();
    provider->SetLocal(Progress);
    Call("markCloudDirty", {"business_write"});
  }
  void OvertakeAlicesSignIn(const std::function<void()>& overtake);
  std::vector<std::string> States() {
    std::vector<std::string> states;
    for (const auto& payload : listener->Payloads("CloudSyncStateChanged")) states.push_back(payload["state"]);
    return states;
  }
};

TEST_F(CloudSavesTest, UploadStoresTheProvidersSnapshotAsANewRevision) {
  Start();
  BootstrapAndWait();
  provider->SetLocal(Progress);
  Call("saveCloudNow", {"level_complete"});
  Settle();
  EXPECT_EQ(Call("getCachedRemoteSnapshot").AsString(), Progress);
  EXPECT_EQ(listener->Payloads("CloudSyncStateChanged").back()["state"], "uploaded");
  EXPECT_EQ(listener->Payloads("CloudSyncStateChanged").back()["revision"], 1);

  Call("saveCloudNow", {"again"});
  Settle();
  EXPECT_EQ(listener->Payloads("CloudSyncStateChanged").back()["state"], "up_to_date");
  EXPECT_EQ(bridge->Sdk()->State()["cloudRevision"], 1);
}

TEST_F(CloudSavesTest, DirtyMarksWithinTheDebounceShareOneUpload) {
  Start(TestConfig({{"cloud", {{"debounceMs", 150}}}}));
  BootstrapAndWait();
  const int before = provider->Builds();
  provider->SetLocal(Progress);
  for (int i = 0; i < 5; ++i) Call("markCloudDirty", {"business_write"});
  EXPECT_EQ(bridge->Sdk()->State()["cloudDirty"], true);
  Settle();
  EXPECT_EQ(provider->Builds() - before, 1);
  EXPECT_EQ(bridge->Sdk()->State()["cloudDirty"], false);
  EXPECT_EQ(Call("getCachedRemoteSnapshot").AsString(), Progress);
}

TEST_F(CloudSavesTest, SnapshotWithoutProgressNeverReplacesOneWithProgress) {
  Start();
  BootstrapAndWait();
  provider->SetLocal(Progress);
  Call("saveCloudNow", {"a"});
  Settle();
  provider->SetLocal(Fresh);
  Call("saveCloudNow", {"b"});
  Settle();
  EXPECT_EQ(Call("getCachedRemoteSnapshot").AsString(), Progress);
  EXPECT_EQ(listener->Payloads("CloudSyncStateChanged").back()["errorCode"], "EMPTY_SNAPSHOT");
}

TEST_F(CloudSavesTest, SignInRestoresTheCloudSaveOverALocalSaveWithoutProgress) {
  AliceInTheCloudBobOnAFreshDevice();  // e.g. a new device, or the save cleared after a logout
  ASSERT_TRUE(bridge->Sdk()->SwitchAccount("alice"));
  Settle();
  EXPECT_EQ(provider->Local(), Progress);
  EXPECT_EQ(provider->TryApplies(), std::vector<std::string>{Fresh}) << "guarded by the local text it replaced";
  EXPECT_EQ(States(), (std::vector<std::string>{"restoring", "restored"}));
}

TEST_F(CloudSavesTest, LocalProgressIsKeptAndOwedToTheCloud) {
  Start();
  BootstrapAndWait();
  UploadAs("alice", R"({"score":5})");
  provider->SetLocal(Progress);
  listener->Clear();
  Restart();
  BootstrapAndWait();  // signs alice in again
  EXPECT_EQ(provider->Applies(), 0);
  EXPECT_EQ(provider->Local(), Progress);
  EXPECT_EQ(Call("getCachedRemoteSnapshot").AsString(), Progress) << "the kept local save was uploaded";
  const auto states = States();
  EXPECT_NE(std::find(states.begin(), states.end(), "kept_local"), states.end());
}

// The host keeps the saves of the accounts switched away from in an archive of a few accounts; the cloud must
// already hold a save that was still owed when its account was left.
TEST_F(CloudSavesTest, ASwitchUploadsTheOwedSaveOfTheAccountItLeaves) {
  AliceSignedInWithAnUploadOwed();
  ASSERT_TRUE(bridge->Sdk()->SwitchAccount("bob"));  // within the debounce: the upload due is alice's
  Settle();
  provider->SetLocal(Fresh);  // alice's save dropped from the host's archive

  ASSERT_TRUE(bridge->Sdk()->SwitchAccount("alice"));
  Settle();
  EXPECT_EQ(provider->Local(), Progress) << "alice's save came back from the cloud";
}

// The player asks for bob, then for alice again while bob's sign-in still uploads alice's save: alice is still
// signed in when the second request is made, and it is not lost for that.
TEST_F(CloudSavesTest, ASwitchBackAskedWhileTheFirstSwitchRunsIsKept) {
  AliceSignedInWithAnUploadOwed();
  bool askedWhileAlice = false;
  provider->AfterNextBuild([this, &askedWhileAlice] {
    askedWhileAlice = Call("getUserId").AsString() == "alice";
    bridge->Sdk()->SwitchAccount("alice");
  });
  ASSERT_TRUE(bridge->Sdk()->SwitchAccount("bob"));
  Settle();
  ASSERT_TRUE(askedWhileAlice) << "the second request came before bob's sign-in";
  EXPECT_EQ(Call("getUserId").AsString(), "alice");
}

// The guarded apply refuses when the host wrote in between; the decision is taken again on what it wrote.
TEST_F(CloudSavesTest, ALocalWriteWithoutProgressDuringARestoreDoesNotKeepTheCloudSaveAway) {
  AliceInTheCloudBobOnAFreshDevice();
  provider->AfterNextBuild([this] { provider->SetLocal(Seeded); });
  ASSERT_TRUE(bridge->Sdk()->SwitchAccount("alice"));
  Settle();
  EXPECT_EQ(provider->Local(), Progress);
  EXPECT_EQ(provider->TryApplies(), (std::vector<std::string>{Fresh, Seeded}));
  EXPECT_EQ(States(), (std::vector<std::string>{"restoring", "restored"}));
}

TEST_F(CloudSavesTest, ALocalWriteWithProgressDuringARestoreIsKeptAndOwedToTheCloud) {
  AliceInTheCloudBobOnAFreshDevice();
  const std::string played = R"({"score":7})";
  provider->AfterNextBuild([this, played] { provider->SetLocal(played); });
  ASSERT_TRUE(bridge->Sdk()->SwitchAccount("alice"));
  Settle();
  EXPECT_EQ(provider->Local(), played);
  EXPECT_EQ(provider->Applies(), 0);
  const auto states = States();
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[1], "kept_local");
  EXPECT_EQ(Call("getCachedRemoteSnapshot").AsString(), played);
}

// Only the marks made before an upload read its snapshot are settled by it.
TEST_F(CloudSavesTest, ASaveWrittenWhileAnUploadRunsStaysOwedToTheCloud) {
  Start();
  BootstrapAndWait();
  const std::string newer = R"({"score":130,"level":3})";
  provider->SetLocal(Progress);
  provider->AfterNextBuild([this, newer] {
    provider->SetLocal(newer);
    Call("markCloudDirty", {"business_write"});
  });
  Call("markCloudDirty", {"business_write"});
  Settle();
  EXPECT_EQ(Call("getCachedRemoteSnapshot").AsString(), newer);
  EXPECT_EQ(bridge->Sdk()->State()["cloudDirty"], false);
  EXPECT_EQ(bridge->Sdk()->State()["cloudRevision"], 2);
}

TEST_F(CloudSavesTest, RestoreThatFailsBeforeReadyIsRetriedOnceAfterIt) {
  AliceInTheCloudBobOnAFreshDevice();
  engine::LogCapture log;
  provider->FailBuilds("build snapshot: save belongs to another account", 1);
  ASSERT_TRUE(bridge->Sdk()->SwitchAccount("alice"));
  Settle();

  EXPECT_EQ(States(), (std::vector<std::string>{"restoring", "restore_failed", "restoring", "restored"}));
  // The retry's requests reach the host after BootstrapReady, once it has prepared the account.
  std::vector<std::string> order;
  for (const auto& name : listener->Names()) {
    if (name == "BootstrapReady" || name == "CloudSyncStateChanged") order.push_back(name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"CloudSyncStateChanged", "CloudSyncStateChanged", "BootstrapReady",
                                             "CloudSyncStateChanged", "CloudSyncStateChanged"}));
  EXPECT_EQ(listener->Payloads("BootstrapReady").front()["cloudRestoreFollows"], true) << "the host waits for it";
  EXPECT_EQ(provider->Local(), Progress);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cloud restore failed: snapshot provider failed (build snapshot: "
                                                      "save belongs to another account)"));
}

// The host signs out, or drops the library instance for a new one (a logout rebuild), on its own thread while
// the library's sign-in of the account still runs: the sign-in ends without a Ready and without a retry.
void CloudSavesTest::OvertakeAlicesSignIn(const std::function<void()>& overtake) {
  AliceInTheCloudBobOnAFreshDevice();
  provider->AfterNextBuild(overtake);
  ASSERT_TRUE(bridge->Sdk()->SwitchAccount("alice"));
  Settle();
  EXPECT_TRUE(listener->Payloads("BootstrapReady").empty()) << "a Ready would name nobody";
  EXPECT_EQ(provider->TryApplies().size(), 1u) << "no retry follows";
}

TEST_F(CloudSavesTest, ASignOutDuringTheSignInsRestoreEndsTheSignIn) {
  OvertakeAlicesSignIn([this] { EXPECT_TRUE(bridge->Sdk()->SignOut()); });
  EXPECT_EQ(bridge->Sdk()->UserId(), "");
}

TEST_F(CloudSavesTest, AnInstanceClosedDuringTheSignInsRestoreSaysNothingMore) {
  OvertakeAlicesSignIn([this] { bridge->Sdk()->Close(); });
  EXPECT_EQ(States(), std::vector<std::string>{"restoring"}) << "not even the restore's outcome";
}

TEST_F(CloudSavesTest, UploadFailureKeepsTheUploadOwed) {
  Start();
  BootstrapAndWait();
  provider->FailBuilds("Engine main-thread snapshot build timed out.", 1);
  Call("markCloudDirty", {"w"});
  Settle();
  EXPECT_EQ(listener->Payloads("CloudSyncStateChanged").back()["state"], "upload_failed");
  EXPECT_EQ(bridge->Sdk()->State()["cloudDirty"], true);
  EXPECT_TRUE(Call("getCachedRemoteSnapshot").IsNull());
}

// The server refusing an upload, or never answering it, after the snapshot was built: it stays owed and is made
// once the server takes uploads again.
TEST_F(CloudSavesTest, AnUploadTheServerRefusesOrNeverAnswersStaysOwed) {
  using velto_local::CloudUploadMode;
  Start();
  BootstrapAndWait();
  provider->SetLocal(Progress);
  for (const auto& [mode, lastState] : {std::pair{CloudUploadMode::Fail, "upload_failed"},
                                        std::pair{CloudUploadMode::Timeout, "uploading"}}) {
    SCOPED_TRACE(lastState);
    velto_local::SdkControls::Update([mode = mode](auto& o) { o.cloudUpload = mode; });
    listener->Clear();
    const int builds = provider->Builds();
    Call("markCloudDirty", {"w"});
    Settle();
    EXPECT_EQ(provider->Builds(), builds + 1);
    EXPECT_EQ(States().back(), lastState);
    EXPECT_EQ(bridge->Sdk()->State()["cloudDirty"], true);
    EXPECT_TRUE(Call("getCachedRemoteSnapshot").IsNull());
  }
  EXPECT_EQ(listener->Payloads("CloudSyncStateChanged").size(), 1u) << "no answer at all to the withheld one";
  velto_local::SdkControls::Update([](auto& o) { o.cloudUpload = CloudUploadMode::Ok; });
  Call("saveCloudNow", {"retry"});
  Settle();
  EXPECT_EQ(Call("getCachedRemoteSnapshot").AsString(), Progress);
  EXPECT_EQ(bridge->Sdk()->State()["cloudDirty"], false);
}

TEST_F(CloudSavesTest, CheckpointBuildsTheLocalSnapshotOnTheCallingThread) {
  Start();
  EXPECT_FALSE(Call("checkpointCloudLocal").AsBool()) << "nobody signed in";
  BootstrapAndWait();
  const int before = provider->Builds();
  EXPECT_TRUE(Call("checkpointCloudLocal").AsBool());
  EXPECT_EQ(provider->Builds(), before + 1);
  provider->FailBuilds("no");
  EXPECT_FALSE(Call("checkpointCloudLocal").AsBool());
}

}  // namespace
}  // namespace sdktest
