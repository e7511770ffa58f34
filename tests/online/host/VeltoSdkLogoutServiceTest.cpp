/*
 * Drives a sign-out against a fake SDK that records its calls and fails those named in its failing
 * set. Every test begins with a stored save of account-a and then looks at what is left of it, at
 * the SDK calls and at the busy changes announced. On a device, SignedIn first brings the host to
 * ready; the sign-out then suspends the game for a restart, leaves it unchanged after a failure,
 * or rebuilds it in place. In the editor the request has no effect at all.
 */
#include "online/host/VeltoSdkLogoutService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/platform/PreferenceStore.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkBootstrap.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkTexts.h"
#include "tests/online/host/HostFlowFixture.h"
#include "tests/online/host/VeltoSdkStoreTestHost.h"

namespace Brambly::Sdk {
namespace {

using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Logout = VeltoSdkLogoutService;

// The one transaction gives the archive a ledger to be checked. Tests compare the stored text with
// this one as a whole, so even a save rewritten with the same content in another layout would fail
// them.
constexpr const char* ASave =
    R"({"SdkAccountId":"account-a","PlayerScore":80,"SdkProcessedTx":["tx-1"],"schemaVersion":1})";

class LogoutServiceTest : public testing::HostBootFixture {
 protected:
  void SetUp() override {
    HostBootFixture::SetUp();
    // Subscribed before the host boots, so the list shows the complete order of changes: true
    // alone means still busy, true then false means the sign-out is over.
    Logout::BusyChanged.Subscribe([this](bool busy) { busyChanges.push_back(busy); });
    Store(ASave);
  }
  // Boots the host over the stored save and delivers the ready event, as the bridge is not ready
  // before it. The scene root is looked up after the boot, so the handle follows the object the
  // sign-out will act on.
  void SignedIn() {
    VeltoSdkBootstrap::EnsureInstance();
    ASSERT_TRUE(FinishBoot());
    Deliver("BootstrapReady");
    ASSERT_TRUE(VeltoSdkBridge::IsReady());
    sceneRoot = engine::Handle<engine::GameObject>(engine::GameObject::FindInScenes("SceneRoot"));
    // Drops the calls made by this boot, so that later counts cover the sign-out alone:
    // bootstrap() counts 0 when the game is suspended and 1 when it is rebuilt.
    sdk->calls.clear();
  }
  static std::string Archived() {
    return engine::PreferenceStore::Instance().GetString(VeltoSdkAccountArchive::ArchivePrefsKey);
  }

  std::vector<bool> busyChanges;
  engine::Handle<engine::GameObject> sceneRoot;
};

TEST_F(LogoutServiceTest, ASignOutWithARestartArchivesClearsAndStaysBusyUntilTheRestart) {
  SignedIn();
  Logout::RequestLogout();
  Logout::RequestLogout();

  EXPECT_EQ(sdk->Count("signOut()"), 1) << "a second request while busy does nothing";
  EXPECT_THAT(busyChanges, ElementsAre(true));
  EXPECT_TRUE(Logout::IsBusy());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "logout requested: signedIn=True account=" +
                                               VeltoSdkLog::Hash8("account-a")));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "logout done; application restart scheduled"));
  EXPECT_EQ(Stored(), "");
  // If nothing had been archived, parsing the empty text would throw and fail the test here.
  const auto archive = nlohmann::ordered_json::parse(Archived());
  EXPECT_EQ(archive[VeltoSdkAccountArchive::HashAccount("account-a")]["tx"], nlohmann::ordered_json::array({"tx-1"}));
  EXPECT_FALSE(VeltoSdkBridge::IsReady());
  EXPECT_FALSE(VeltoSdkBridge::IsEventPumpAttached());
  // A handle that still holds means the old object exists. After a rebuild in place it would be
  // empty.
  ASSERT_TRUE(sceneRoot);
  EXPECT_FALSE(sceneRoot->ActiveSelf()) << "the game is suspended, not rebuilt";
  EXPECT_EQ(sdk->Count("bootstrap()"), 0);
}

TEST_F(LogoutServiceTest, AFailedSignOutWhileStillSignedInChangesNothingAndSaysSo) {
  SignedIn();
  // Only signOut fails. The SDK still reports a session, which is what makes the service keep the
  // account and its data.
  sdk->failing = {"signOut"};
  Logout::RequestLogout();

  EXPECT_THAT(busyChanges, ElementsAre(true, false));
  EXPECT_THAT(testing::StoreHostFixture::ToastTexts(), ElementsAre(VeltoSdkTexts::SignOutFailed));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "sign out failed; keeping current account and host data"));
  EXPECT_EQ(Stored(), ASave);
  EXPECT_EQ(Archived(), "");
  EXPECT_TRUE(VeltoSdkBridge::IsReady());
  EXPECT_TRUE(VeltoSdkBridge::IsEventPumpAttached());
  EXPECT_TRUE(sceneRoot && sceneRoot->ActiveSelf());
}

TEST_F(LogoutServiceTest, WithoutARestartTheGameIsRebuiltInPlaceAndBusyClearsAtTheNextReady) {
  struct Case {
    const char* name;
    std::vector<std::string> failing;
    bool expectAccountDataHandled;  // archived and cleared before the rebuild
  };
  // With the restart refused, the sign-out itself worked, so the save was archived and cleared
  // before the rebuild. With the session gone, signOut failed and the account's data is left
  // alone, yet the game is still rebuilt because nobody is signed in.
  const Case cases[] = {
      {"restart refused", {"restartApplication"}, true},
      {"session gone anyway", {"signOut", "isSignedIn"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SignedIn();
    const int attempt = VeltoSdkBootstrap::Instance()->AttemptGeneration();
    sdk->failing = {c.failing.begin(), c.failing.end()};
    Logout::RequestLogout();
    // Checked straight after the request and before the boot is finished, so the result is that of
    // the logout and not of the new login.
    EXPECT_EQ(Stored(), c.expectAccountDataHandled ? "" : ASave);
    EXPECT_EQ(Archived().empty(), !c.expectAccountDataHandled);
    ASSERT_TRUE(FinishBoot());
    sdk->failing.clear();

    EXPECT_TRUE(log.Contains(LogLevel::Info, "rebuilding login in process after logout"));
    EXPECT_FALSE(sceneRoot) << "the scene was loaded anew";
    engine::GameObject* fresh = engine::GameObject::FindInScenes("SceneRoot");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->ActiveSelf());
    EXPECT_EQ(VeltoSdkBootstrap::Instance()->AttemptGeneration(), attempt + 2)
        << "one generation for the rebuild, one for its boot";
    EXPECT_EQ(sdk->Count("bootstrap()"), 1);
    EXPECT_TRUE(VeltoSdkBridge::IsEventPumpAttached());
    EXPECT_TRUE(Logout::IsBusy());

    Deliver("BootstrapReady");
    EXPECT_FALSE(Logout::IsBusy());
    EXPECT_THAT(busyChanges, ElementsAre(true, false));
    // Without this clean-up the second case would see four busy changes instead of two, and its
    // check for an empty archive would find the entry made by the first.
    busyChanges.clear();
    engine::PreferenceStore::Instance().DeleteKey(VeltoSdkAccountArchive::ArchivePrefsKey);
    Store(ASave);
    log.Clear();
  }
}

using EditorLogoutServiceTest = testing::InEditor<LogoutServiceTest>;

// SignedIn is not called here, so the empty call list covers the set-up as well as the request.
TEST_F(EditorLogoutServiceTest, OffADeviceALogoutIsIgnored) {
  Logout::RequestLogout();
  EXPECT_THAT(busyChanges, IsEmpty());
  EXPECT_FALSE(Logout::IsBusy());
  EXPECT_THAT(sdk->calls, IsEmpty());
  EXPECT_EQ(Stored(), ASave);
}

}  // namespace
}  // namespace Brambly::Sdk
