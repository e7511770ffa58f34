// Signing out while the cloud does not hold the player's latest save, through the whole game in device mode over
// the local SDK library with its cloud on: what the player had at sign-out is what the account finds again.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/screens/NewvsUIsGamesSettings.h"
#include "game/ui/NewvsUIsManagers.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkLogoutService.h"
#include "online/host/VeltoSdkSaveData.h"
#include "sdklib/LocalSdk.h"
#include "sdklib/SdkControls.h"
#include "sdklib/SdkWorker.h"
#include "tests/online/host/HostFlowFixture.h"

namespace Brambly::Sdk {
namespace {

using Archive = VeltoSdkAccountArchive;
using Logout = VeltoSdkLogoutService;
using velto_local::CloudUploadMode;
constexpr const char* LogoutButton = "NewvsUIsGamesSettings:Button_Logout";

class LogoutCloudFlowTest : public testing::CloudGameFixture {
 protected:
  static void CloudAnswers(CloudUploadMode mode) {
    velto_local::SdkControls::Update([mode](auto& o) { o.cloudUpload = mode; });
  }
  static std::int64_t CloudRevision() { return velto_local::LocalSdk::Active()->State()["cloudRevision"]; }
  // Player A with a cloud save, then a merge played while the cloud refuses uploads: the cloud holds an older
  // save than the device, and an upload is owed.
  // Settled on two frames running: the answers the library sent before it went idle (a refused upload of the
  // rest's writes) have reached the host, so none of them is taken for the answer to a later request.
  static bool Quiet() {
    static bool before = false;
    const bool now = Settled();
    const bool quiet = before && now;
    before = now && !quiet;
    return quiet;
  }
  void PlayerAAheadOfTheCloud() {
    ASSERT_TRUE(SignIn("player-a"));
    PlayAMerge();
    ASSERT_TRUE(PumpUntil(Settled));
    cloudRevision = CloudRevision();
    ASSERT_GT(cloudRevision, 0);
    CloudAnswers(CloudUploadMode::Fail);
    PlayAMerge();
    ASSERT_TRUE(PumpUntil(Quiet));
    ASSERT_EQ(CloudRevision(), cloudRevision);
    ASSERT_TRUE(velto_local::LocalSdk::Active()->State()["cloudDirty"].get<bool>());
    atSignOut = Document();
  }
  // As the start page's settings button does, over the game in play.
  static void OpenSettings() {
    NewvsUIsManagers::Instance().ShowPage<NewvsUIsGamesSettings>();
    ASSERT_TRUE(PumpUntil([] { return engine::GameObject::FindInScenes("NewvsUIsGamesSettings") != nullptr; }));
  }
  static bool LogoutButtonUsable() {
    std::string error;
    engine::GameObject* button = engine::UiConsoleCommands::Resolve(LogoutButton, error);
    return button && button->GetComponent<engine::Button>()->Interactable();
  }
  bool NextAccountPlays() {
    return PumpUntil([] { return Settled() && !Logout::IsBusy(); }, 20) && Account() != "player-a";
  }
  // A signs in again and finds the game it had at sign-out.
  void ExpectPlayerABack() {
    ASSERT_TRUE(SignIn("player-a"));
    ASSERT_TRUE(PumpUntil(Settled));
    const Json back = Document();
    for (const char* key :
         {"GameScore", "MergeNumberList", "CardNumberList", "PlayerToken", "PlayerLevel", "PlayerExp"}) {
      EXPECT_EQ(back.value(key, Json()), atSignOut.value(key, Json())) << key;
    }
  }
  Json EntryOfA() const { return ArchiveStore().value(Archive::HashAccount("player-a"), Json::object()); }

  std::int64_t cloudRevision = 0;
  Json atSignOut;
};

TEST_F(LogoutCloudFlowTest, ASignOutMakesTheOwedUploadFirstAndTheAccountGetsItsLatestSaveBack) {
  PlayerAAheadOfTheCloud();
  OpenSettings();
  atSignOut = Document();
  CloudAnswers(CloudUploadMode::Ok);

  ASSERT_TRUE(Click(LogoutButton));
  EXPECT_TRUE(Logout::IsBusy());
  EXPECT_FALSE(LogoutButtonUsable()) << "the button stays locked while the upload is awaited";
  EXPECT_EQ(Document(), atSignOut) << "nothing is cleared before the upload";
  ASSERT_TRUE(NextAccountPlays());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "logout waits for the cloud upload of the local save"));
  EXPECT_FALSE(EntryOfA().contains(Archive::KeySave)) << "the cloud holds the save, so the device keeps no copy";

  ExpectPlayerABack();
  EXPECT_EQ(CloudRevision(), cloudRevision + 1) << "one upload, the one made at sign-out";
  EXPECT_EQ(VeltoSdkSaveData::ParseObject(velto_local::LocalSdk::Active()->CachedRemoteSnapshot().value_or(""))
                .value_or(Json())["MergeNumberList"],
            atSignOut["MergeNumberList"]);
}

TEST_F(LogoutCloudFlowTest, ASignOutThatFailsAfterTheUploadGivesTheButtonBackAndKeepsTheGame) {
  PlayerAAheadOfTheCloud();
  OpenSettings();
  atSignOut = Document();
  CloudAnswers(CloudUploadMode::Ok);
  velto_local::SdkControls::Update([](auto& o) { o.signOut = velto_local::SignOutMode::Fail; });

  ASSERT_TRUE(Click(LogoutButton));
  ASSERT_TRUE(Logout::IsBusy());
  ASSERT_FALSE(LogoutButtonUsable());
  ASSERT_TRUE(PumpUntil([] { return !Logout::IsBusy(); }));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "sign out failed; keeping current account and host data"));
  EXPECT_TRUE(LogoutButtonUsable()) << "the player may try again";
  EXPECT_EQ(Account(), "player-a");
  EXPECT_TRUE(GameRunning());
  EXPECT_EQ(Document(), atSignOut);
  EXPECT_EQ(CloudRevision(), cloudRevision + 1) << "the upload asked for was made all the same";
}

// How the cloud fails the upload made at sign-out: the save then stays with the account on the device.
TEST_F(LogoutCloudFlowTest, AnUploadTheCloudRefusesOrNeverAnswersLeavesTheSaveWithTheAccount) {
  struct Case {
    CloudUploadMode mode;
    const char* why;
  };
  for (const Case c : {Case{CloudUploadMode::Fail, "refused"}, Case{CloudUploadMode::Timeout, "no answer"}}) {
    SCOPED_TRACE(c.why);
    PlayerAAheadOfTheCloud();
    CloudAnswers(c.mode);

    Logout::RequestLogout();
    ASSERT_TRUE(NextAccountPlays());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "logout keeps the save with the account"));
    ASSERT_TRUE(EntryOfA().contains(Archive::KeySave));
    EXPECT_EQ(VeltoSdkSaveData::ParseObject(EntryOfA()[Archive::KeySave].get<std::string>()).value_or(Json()),
              atSignOut);

    ExpectPlayerABack();
    EXPECT_FALSE(EntryOfA().contains(Archive::KeySave)) << "the archived save became the active one";
    CloudAnswers(CloudUploadMode::Ok);
    ASSERT_TRUE(SignIn("player-b")) << "the next case starts from another account";
    log.Clear();
  }
}

TEST_F(LogoutCloudFlowTest, AnAccountSwitchWhileTheUploadIsAwaitedEndsTheSignOut) {
  PlayerAAheadOfTheCloud();
  CloudAnswers(CloudUploadMode::Timeout);
  Logout::RequestLogout();
  ASSERT_TRUE(Logout::IsBusy());

  ASSERT_TRUE(SignIn("player-b"));
  ASSERT_TRUE(PumpUntil(Settled));
  EXPECT_FALSE(Logout::IsBusy());
  const Json saveOfB = Document();
  ASSERT_EQ(saveOfB["SdkAccountId"], "player-b");
  // Past the end of the wait: the sign-out asked for A does not act on B.
  const auto waited = std::chrono::steady_clock::now() + std::chrono::duration<double>(Logout::UploadWaitSeconds + 1);
  ASSERT_TRUE(PumpUntil([waited] { return std::chrono::steady_clock::now() > waited; }, Logout::UploadWaitSeconds + 3));
  EXPECT_EQ(Account(), "player-b");
  EXPECT_TRUE(GameRunning());
  EXPECT_EQ(Document(), saveOfB);
  EXPECT_FALSE(Logout::IsBusy());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "rebuilding login in process after logout"));
}

}  // namespace
}  // namespace Brambly::Sdk
