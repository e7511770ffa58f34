/*
 * Drives the host object through its boot attempts against a recording SDK double, then feeds it
 * SDK events by name and checks the log, the error panel, the save and the calls made. Creating
 * the host starts the configuration read, frames carry the boot to its hand-over call bootstrap(),
 * and a later BootstrapReady or BootstrapBlocked decides whether the game may go on. Configuration
 * reads and SDK failures therefore have to be set up before the host is created or retried, and a
 * Ready counts only after the hand-over. The host, the bridge, the stored save, the log and the
 * recorded calls outlive a single loop pass, so tests with several cases clear what the next one
 * would otherwise see. Frames and wall-clock time advance separately, which lets the timeout tests
 * move one without the other.
 */
#include "online/host/VeltoSdkBootstrap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/PackagedFiles.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/VeltoSdkClient.h"
#include "online/host/StorePayments.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkHostErrorPanel.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkTexts.h"
#include "online/host/VeltoSdkWallet.h"
#include "tests/engine/platform/StorageSteps.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/online/host/HostFlowFixture.h"

namespace Brambly::Sdk {
namespace {

using engine::LogLevel;
using ::testing::ElementsAre;
using Host = VeltoSdkBootstrap;
using Panel = VeltoSdkHostErrorPanel;

class BootstrapTest : public testing::HostBootFixture {
 protected:
  // Visibility is not checked here: the body text is returned whenever the object is found, so a
  // test that needs the panel on screen asks Panel::IsVisible() as well.
  static std::string PanelText() {
    engine::GameObject* body = engine::GameObject::FindInScenes(std::string(Panel::ObjectName) + "/Card/Body");
    return body ? body->GetComponent<engine::Text>()->GetText() : "<no panel>";
  }
  static void ClickRetry() {
    engine::GameObject* retry = engine::GameObject::FindInScenes(std::string(Panel::ObjectName) + "/Card/Button_Retry");
    // A fatal assertion leaves only this helper. The calling test goes on, and its own checks then
    // run without the click.
    ASSERT_NE(retry, nullptr);
    retry->GetComponent<engine::Button>()->OnClick().Invoke();
  }
  static void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    // SDL copies the event into its queue, so the local may go out of scope. The host reacts when
    // the next frame runs, and 1 is SDL's answer for an event that was really queued.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  // Boots to the hand-over and clears what the SDK was asked so far.
  void BootToHandOver() {
    CreateHost();
    ASSERT_TRUE(FinishBoot());
    // Later counts start from zero: a test that retries after this expects bootstrap() once, for
    // the retry alone.
    sdk->calls.clear();
  }
};

TEST_F(BootstrapTest, OneHostObjectSurvivesScenesAndWiresTheServices) {
  Host& host = CreateHost();
  // Creating the host again returns the existing one, which is why loops must destroy it to get a
  // fresh host.
  EXPECT_EQ(&CreateHost(), &host);
  EXPECT_EQ(host.gameObject().Name(), "VeltoSdkHost");
  EXPECT_TRUE(host.gameObject().IsPersistent());
  EXPECT_NE(StorePayments::Backend(), nullptr);
  EXPECT_TRUE(VeltoSdkBridge::IsEventPumpAttached());
  EXPECT_EQ(VeltoSdkBridge::EventReceived.Count(), 3) << "purchase service, gift-code service and host";

  // A second host component added by hand must give way: after one frame a single host is left,
  // and it is still the first one.
  engine::GameObject::Create("Duplicate")->AddComponent<Host>();
  RunFrames(1);
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<Host>(true).size(), 1u);
  EXPECT_EQ(Host::Instance(), &host);
}

TEST_F(BootstrapTest, ABootHandsSignInOverToTheSdk) {
  Host& host = CreateHost();
  ASSERT_TRUE(FinishBoot());
  // ElementsAre fixes both the order and the full list. The host is attached before initialize,
  // and the built-in UI and the snapshot provider are in place before bootstrap() lets the SDK
  // begin sign-in.
  EXPECT_THAT(sdk->calls, ElementsAre("attachHost(object)", "initialize(object,{})", "installBuiltinUi()",
                                      "setSnapshotProvider(object)", "bootstrap()"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "startup sequence handed over to sdk (attempt 1)"));
  EXPECT_EQ(host.AttemptGeneration(), 1);
  EXPECT_FALSE(host.IsSubscribing());
  EXPECT_TRUE(VeltoSdkBridge::IsInitialized());
  EXPECT_FALSE(VeltoSdkBridge::IsReady()) << "readiness waits for the SDK";
  EXPECT_FALSE(Panel::IsVisible());
}

TEST_F(BootstrapTest, TheFirstBootTakesTheReadStartedWithTheHostAndHandsOverInItsFirstFrame) {
  int reads = 0;
  // The counter has to be installed before CreateHost(), because the read begins there and not in
  // the first frame. A boot that started its own read would bring the count to 2.
  MakeConfigRead = [&reads] {
    ++reads;
    return testing::FinishedRead("{}");
  };
  CreateHost();
  EXPECT_EQ(reads, 1) << "the read starts with the host";
  RunFrames(1);
  EXPECT_EQ(sdk->Count("bootstrap()"), 1);
  EXPECT_EQ(reads, 1) << "the boot took that read";
}

TEST_F(BootstrapTest, AHostDestroyedBeforeItsBootDropsTheReadItStarted) {
  MakeConfigRead = [] { return testing::UnfinishedRead(); };
  Host& host = CreateHost();
  // This copy keeps the read alive after the host is destroyed, so its error can still be
  // inspected.
  const std::shared_ptr<engine::PackagedRead> read = lastConfigRead;
  ASSERT_NE(read, nullptr);
  engine::GameObject::DestroyImmediate(&host.gameObject());
  EXPECT_EQ(read->Error(), "aborted");
  RunFrames(2);
  EXPECT_EQ(sdk->Count("initialize(object,{})"), 0);
}

// Each case blocks one attempt and then repairs the file on disk, so the same host goes from the
// panel to a full hand-over through Retry.
TEST_F(BootstrapTest, AMissingOrEmptyConfigurationBlocksWithThePanelAndRetryStartsTheNextAttempt) {
  struct Case {
    const char* name;
    bool writeEmptyFile;
    const char* readerLine;
  };
  const Case cases[] = {{"missing", false, "main config read failed: "}, {"empty", true, "main config is empty"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::TempDir packaged;
    if (c.writeEmptyFile) packaged.Write(Host::ConfigRelativePath, "");
    // The root must point at the temporary directory before the host exists, since its creation
    // already starts reading. In the missing case the directory holds no configuration at all.
    engine::PackagedFiles::SetRoot(packaged.Path());
    Host::SetConfigReadStarter(nullptr);  // the real packaged-file reader
    Host& host = CreateHost();
    ASSERT_TRUE(FinishBoot());

    // The number is read instead of assumed to be 1, because this loop replaces the host without
    // resetting the rest of the state. The later checks are all relative to it.
    const int attempt = host.AttemptGeneration();
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.readerLine));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "main config unavailable; host startup blocked (attempt " +
                                                  std::to_string(attempt) + ")"));
    EXPECT_TRUE(Panel::IsVisible());
    EXPECT_EQ(PanelText(), VeltoSdkTexts::ConfigLoadFailed);
    EXPECT_EQ(sdk->Count("bootstrap()"), 0);

    // The file is written while the boot is blocked. Nothing picks it up until Retry starts a new
    // read.
    packaged.Write(Host::ConfigRelativePath, R"({"configVersion":1})");
    ClickRetry();
    ASSERT_TRUE(FinishBoot());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "host retry requested"));
    EXPECT_EQ(host.AttemptGeneration(), attempt + 1);
    // The bridge's session number moves in step with the attempt, so work tied to the blocked
    // attempt can be told from work of this one.
    EXPECT_EQ(VeltoSdkBridge::SessionGeneration(), attempt + 1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "startup sequence handed over to sdk (attempt " +
                                                 std::to_string(attempt + 1) + ")"));
    // One call in total: the blocked attempt never got as far as bootstrap().
    EXPECT_EQ(sdk->Count("bootstrap()"), 1);
    Deliver("BootstrapReady");
    EXPECT_FALSE(Panel::IsVisible()) << "readiness hides the panel";
    // Without this the next CreateHost() would return the host that has already booted, and the
    // case would test nothing.
    engine::GameObject::DestroyImmediate(&host.gameObject());
    sdk->calls.clear();
    log.Clear();
  }
}

// The packaged file is read by a real thread, which fixed-clock frames run far ahead of: only a read that has
// also taken 30 s of wall-clock time is given up.
TEST_F(BootstrapTest, AConfigurationReadThatNeverFinishesTimesOutAfterThirtySecondsOnTheWallClockToo) {
  MakeConfigRead = [] { return testing::UnfinishedRead(); };
  CreateHost();
  RunFrames(1);  // the host's first frame starts the boot and the read
  // At 60 frames a second these 7200 frames are 120 s of game time, four times the limit, so only
  // the wall clock can be holding the timeout back.
  RunFrames(60 * 120);
  EXPECT_FALSE(log.Contains(LogLevel::Error, "timed out")) << "two minutes of fast frames alone";
  EXPECT_FALSE(lastConfigRead->IsDone());

  // The skip is 31 s, one more than the limit. With both clocks past it, the very next frame gives
  // the read up and aborts it.
  engine::Time::SkipWall(Host::ConfigLoadTimeoutSeconds + 1);  // the reading thread stalls that long
  RunFrames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "main config read timed out after 30s"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "main config unavailable; host startup blocked (attempt 1)"));
  EXPECT_EQ(lastConfigRead->Error(), "aborted");
  EXPECT_EQ(PanelText(), VeltoSdkTexts::ConfigLoadFailed);
}

TEST_F(BootstrapTest, AReadThatFinishesAfterThousandsOfFastFramesLetsTheBootGoOn) {
  MakeConfigRead = [] { return testing::UnfinishedRead(); };
  CreateHost();
  RunFrames(1);
  // This is 60000 frames, or 1000 s of game time, with the read still open. The boot has to keep
  // waiting and must not hand over early.
  RunFrames(60 * 1000);
  EXPECT_EQ(sdk->Count("bootstrap()"), 0);

  // The test completes the read itself, in the place of the reading thread, and the same first
  // attempt goes on from there.
  lastConfigRead->Complete(R"({"configVersion":1})");
  ASSERT_TRUE(FinishBoot());
  EXPECT_FALSE(log.Contains(LogLevel::Error, "timed out"));
  EXPECT_FALSE(Panel::IsVisible());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "startup sequence handed over to sdk (attempt 1)"));
  EXPECT_EQ(sdk->Count("bootstrap()"), 1);
}

TEST_F(BootstrapTest, ARetryDuringAReadAbortsItAndStartsAFreshAttempt) {
  MakeConfigRead = [] { return testing::UnfinishedRead(); };
  Host& host = CreateHost();
  RunFrames(2);
  // The first read is kept here because the retry replaces lastConfigRead. MakeConfigRead is also
  // swapped before the retry, which starts its read through it.
  const std::shared_ptr<engine::PackagedRead> first = lastConfigRead;
  MakeConfigRead = [] { return testing::FinishedRead("{}"); };
  Host::RetryBoot();
  EXPECT_EQ(first->Error(), "aborted") << "a superseded read is dropped";
  ASSERT_TRUE(FinishBoot());
  EXPECT_EQ(host.AttemptGeneration(), 2);
  // Only the second attempt reaches the SDK. A count of 2 would mean the superseded attempt had
  // carried on as well.
  EXPECT_EQ(sdk->Count("bootstrap()"), 1);
}

TEST_F(BootstrapTest, AFailedInitialisationNamesTheSdksCodeFromThisAttemptOnly) {
  struct Case {
    const char* name;
    const char* deliveredCode;  // null: no OnInitResult from the SDK itself
    const char* expectLine;
  };
  // With no event from the SDK the line falls back to CONFIG_INVALID. An OnInitResult that arrives
  // during the attempt replaces that with its own code.
  const Case cases[] = {
      {"no event", nullptr, "sdk initialize failed: code=CONFIG_INVALID (attempt 1)"},
      {"auth failure", "AUTH_FAILED", "sdk initialize failed: code=AUTH_FAILED (attempt 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The full reset brings the attempt number back to 1, which both expected lines contain. The
    // fixture's read starter is then installed again before the host is created.
    testing::ResetHostAndGameState();
    VeltoSdkBootstrap::SetConfigReadStarter([this](std::string_view) { return lastConfigRead = MakeConfigRead(); });
    sdk->failing = {"initialize"};
    Host& host = CreateHost();
    if (c.deliveredCode) {
      // The lambda runs later from the dispatcher's queue, so it takes its own copy of the code.
      // Queuing it before FinishBoot() makes the event arrive while the attempt is still running.
      const std::string code = c.deliveredCode;
      VeltoSDK::MainThreadDispatcher::Enqueue([code] {
        VeltoSDK::VeltoSdkClient::Emit("OnInitResult", R"({"ok":false,"errorCode":")" + code + "\"}");
      });
    }
    ASSERT_TRUE(FinishBoot());
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.expectLine));
    EXPECT_EQ(PanelText(), VeltoSdkTexts::SdkStartupFailed);

    const std::string recorded = host.LastInitErrorCode();
    // The recorded code belongs to the attempt that failed. A result that comes in afterwards must
    // not overwrite it, or the error would name a cause from another time.
    Deliver("OnInitResult", Json{{"ok", false}, {"errorCode", "LATE"}});
    EXPECT_EQ(host.LastInitErrorCode(), recorded) << "the attempt has ended";
    engine::GameObject::DestroyImmediate(&host.gameObject());
    log.Clear();
  }
}

// Initialisation succeeds here and the next step fails. The boot must stop there, since sign-in
// would otherwise begin without the UI it was to use.
TEST_F(BootstrapTest, ABuiltinUiThatFailsToInstallBlocksTheStart) {
  sdk->failing = {"installBuiltinUi"};
  CreateHost();
  ASSERT_TRUE(FinishBoot());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "builtin ui install failed; host startup blocked"));
  EXPECT_EQ(PanelText(), VeltoSdkTexts::SdkStartupFailed);
  EXPECT_EQ(sdk->Count("bootstrap()"), 0);
}

TEST_F(BootstrapTest, StartUpEventsAreLoggedAndABlockedStartClearsReadiness) {
  BootToHandOver();
  Deliver("BootstrapReady");
  ASSERT_TRUE(VeltoSdkBridge::IsReady());

  // A block after a Ready takes readiness away again, so the services do not stay online on a
  // sign-in that no longer holds.
  Deliver("BootstrapBlocked", Json{{"errorCode", "NETWORK"}, {"retryable", true}});
  EXPECT_FALSE(VeltoSdkBridge::IsReady());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "bootstrap blocked: code=NETWORK retryable=True"));
  // The retryable block above has put the panel up, so it is hidden before the next event.
  Panel::Hide();
  // The payload is an array, not an object, so neither field can be read. The handler falls back
  // to UNKNOWN and False and does not fail.
  Deliver("BootstrapBlocked", Json::array({1}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "bootstrap blocked: code=UNKNOWN retryable=False"));
  Deliver("BootstrapExitRequested", Json{{"reason", "user_closed"}});
  EXPECT_TRUE(log.Contains(LogLevel::Info, "bootstrap exit requested: user_closed"));

  const int errors = log.Count(LogLevel::Error);
  // Neither an event without a handler nor a payload lacking the expected fields may log an error.
  // CloudSyncStateChanged, for one, arrives here without its state.
  for (const char* name : {"BootstrapProgress", "CloudSyncStateChanged", "LoginStateChanged", "Unheard"}) {
    Deliver(name, Json{{"stage", 3}});
  }
  EXPECT_EQ(log.Count(LogLevel::Error), errors);
}

// The player is never left on a screen with nothing to do: a block that a retry may clear shows the panel, and
// its Retry hands sign-in over to the SDK again. A block the SDK calls final, or one that arrives while a newer
// attempt (or a rebuild) runs, and so belongs to an attempt that is gone, shows nothing.
TEST_F(BootstrapTest, ARetryableBlockShowsThePanelAndRetryStartsSignInAgain) {
  BootToHandOver();
  // The error code is the same in both deliveries, so the retryable flag alone decides whether the
  // panel appears.
  Deliver("BootstrapBlocked", Json{{"errorCode", "AUTH_SERVER"}, {"retryable", false}});
  EXPECT_FALSE(Panel::IsVisible());

  Deliver("BootstrapBlocked", Json{{"errorCode", "AUTH_SERVER"}, {"retryable", true}});
  ASSERT_TRUE(Panel::IsVisible());
  EXPECT_EQ(PanelText(), VeltoSdkTexts::SdkStartupFailed);
  const int attempt = Host::Instance()->AttemptGeneration();
  ClickRetry();
  ASSERT_TRUE(FinishBoot());
  EXPECT_EQ(Host::Instance()->AttemptGeneration(), attempt + 1);
  EXPECT_EQ(sdk->Count("bootstrap()"), 1);
  Deliver("BootstrapReady");
  EXPECT_FALSE(Panel::IsVisible());

  // A read that never finishes holds the new attempt in its boot, which is the only time a block
  // counts as coming from the attempt before.
  MakeConfigRead = [] { return testing::UnfinishedRead(); };
  Host::RetryBoot();
  RunFrames(1);
  ASSERT_TRUE(Host::Instance()->IsBooting());
  Deliver("BootstrapBlocked", Json{{"errorCode", "AUTH_SERVER"}, {"retryable", true}});
  EXPECT_FALSE(Panel::IsVisible()) << "a block from the attempt before this one";
}

TEST_F(BootstrapTest, EachReadyPreparesTheAccountAgainAndRaisesReady) {
  int readies = 0;
  Host::Ready.Subscribe([&readies] { ++readies; });
  // This second handler throws on every Ready. The error is logged, the host stays ready, and
  // later Readies still reach the first handler.
  Host::Ready.Subscribe([] { throw std::runtime_error("boom"); });
  const std::string aSave = R"({"SdkAccountId":"account-a","PlayerScore":50,"schemaVersion":1})";
  Store(aSave);
  BootToHandOver();

  // Account-b signs in over account-a's save, so that save is archived and the active slot is left
  // empty. When account-a returns, its save comes back character for character.
  sdk->userId = "account-b";
  Deliver("BootstrapReady", Json{{"isNewUser", true}});
  EXPECT_EQ(readies, 1);
  EXPECT_TRUE(VeltoSdkBridge::IsReady());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "bootstrap ready: account=" + VeltoSdkLog::Hash8("account-b") +
                                               " isNewUser=True"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "host ready handler failed: boom"));
  EXPECT_EQ(Stored(), "") << "account-a's save left the active slot";

  sdk->userId = "account-a";
  Deliver("BootstrapReady");
  EXPECT_EQ(readies, 2);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "isNewUser=False"));
  EXPECT_EQ(Stored(), aSave) << "and came back for its account";

  sdk->userId = "";
  Deliver("BootstrapReady");
  // Preparation that ends as incomplete is logged but does not hold the game back: Ready is still
  // raised, as the third count shows. A failed archive of another account's save is treated
  // differently and withholds it.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "account preparation incomplete; continuing with current save"));
  EXPECT_EQ(readies, 3);
}

// The library's restore refused the previous account's save, which this Ready's preparation archives: the game
// must not start (and seed a new player) under the retry that is still to land.
TEST_F(BootstrapTest, AReadyThatAnnouncesACloudRestoreRaisesReadyOnceTheRestoreHasAnswered) {
  struct Case {
    const char* name;
    std::vector<const char*> states;  // CloudSyncStateChanged delivered after the Ready, in order
    bool waitOutTheWallClock;
    int expectedReadies;
  };
  // Three states answer the wait: restored, kept_local and restore_failed. Upload reports leave it
  // open, and with no answer at all the wait ends by itself after ten seconds on the wall clock.
  const Case cases[] = {
      {"restored", {"restoring", "uploaded", "restored"}, false, 1},
      {"kept the local save", {"kept_local"}, false, 1},
      {"failed again", {"restore_failed"}, false, 1},
      {"only upload reports", {"restoring", "uploading", "uploaded", "up_to_date"}, false, 0},
      {"never answered", {}, true, 1},
  };
  int readies = 0;
  Host::Ready.Subscribe([&readies] { ++readies; });
  BootToHandOver();
  sdk->userId = "account-a";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The save belongs to account-b while account-a signs in. This mismatch is what makes the host
    // wait, as the last check of the test shows by storing the account's own save.
    Store(R"({"SdkAccountId":"account-b","PlayerScore":50,"schemaVersion":1})");
    readies = 0;
    Deliver("BootstrapReady", Json{{"isNewUser", false}, {"cloudRestoreFollows", true}});
    RunFrames(600);
    EXPECT_EQ(readies, 0) << "ten seconds of fast frames alone do not end the wait";
    EXPECT_TRUE(VeltoSdkBridge::IsReady()) << "the services go online at once";
    for (const char* state : c.states) Deliver("CloudSyncStateChanged", Json{{"state", state}, {"errorCode", ""}});
    // The skip is 11 s against a limit of 10. The 600 frames above have already used up the game
    // clock's ten seconds, so the wait ends within the next two frames.
    if (c.waitOutTheWallClock) engine::Time::SkipWall(Host::CloudRestoreWaitSeconds + 1);
    RunFrames(2);
    EXPECT_EQ(readies, c.expectedReadies);
    EXPECT_EQ(log.Contains(LogLevel::Warning, "cloud restore still unanswered after 10s"), c.waitOutTheWallClock);
    // Ends a wait left open, so the next case starts from a raised Ready.
    Deliver("CloudSyncStateChanged", Json{{"state", "restored"}});
    RunFrames(2);
    log.Clear();
  }
  readies = 0;
  Deliver("BootstrapReady", Json{{"isNewUser", false}});
  EXPECT_EQ(readies, 1) << "without a restore to come, Ready is raised at once";
  readies = 0;
  Store(R"({"SdkAccountId":"account-a","PlayerScore":50,"schemaVersion":1})");
  Deliver("BootstrapReady", Json{{"isNewUser", false}, {"cloudRestoreFollows", true}});
  EXPECT_EQ(readies, 1) << "a restore refused for the account's own save waits for the game's start to mend it";
}

TEST_F(BootstrapTest, AReadyThatArrivesDuringTheWaitForARestoreReplacesItAndRaisesReadyOnce) {
  int readies = 0;
  Host::Ready.Subscribe([&readies] { ++readies; });
  BootToHandOver();
  Store(R"({"SdkAccountId":"account-c","PlayerScore":50,"schemaVersion":1})");
  sdk->userId = "account-a";
  Deliver("BootstrapReady", Json{{"cloudRestoreFollows", true}});
  RunFrames(5);
  // Storing account-a's save before account-b signs in makes the save foreign once more, so the
  // second Ready has to wait like the first.
  Store(R"({"SdkAccountId":"account-a","PlayerScore":50,"schemaVersion":1})");
  sdk->userId = "account-b";
  Deliver("BootstrapReady", Json{{"cloudRestoreFollows", true}});
  RunFrames(5);
  EXPECT_EQ(readies, 0);
  Deliver("CloudSyncStateChanged", Json{{"state", "restored"}});
  RunFrames(5);
  EXPECT_EQ(readies, 1) << "the first Ready's wait went with it";
  // Had the first Ready's wait survived, it would run out here and raise Ready a second time.
  engine::Time::SkipWall(Host::CloudRestoreWaitSeconds + 1);
  RunFrames(5);
  EXPECT_EQ(readies, 1);
}

// A switch asked just before a sign-out ends in the library while the next boot attempt still reads its
// configuration: that Ready names no attempt of this session, and the attempt's own sign-in answers later.
TEST_F(BootstrapTest, AReadyBeforeTheAttemptHandsSignInOverIsIgnored) {
  int readies = 0;
  Host::Ready.Subscribe([&readies] { ++readies; });
  // The open read keeps the attempt short of its hand-over, so the Ready delivered next cannot be
  // its own.
  MakeConfigRead = [] { return testing::UnfinishedRead(); };
  CreateHost();
  RunFrames(1);
  sdk->userId = "account-c";
  Deliver("BootstrapReady", Json{{"isNewUser", true}});
  EXPECT_EQ(readies, 0);
  EXPECT_FALSE(VeltoSdkBridge::IsReady());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "bootstrap ready ignored"));
  // The ignored Ready is dropped before account preparation, so account-c's arrival does not touch
  // the save. Once the hand-over is done, the same event is accepted.
  EXPECT_FALSE(log.Contains(LogLevel::Error, "account preparation incomplete"));

  lastConfigRead->Complete(R"({"configVersion":1})");
  ASSERT_TRUE(FinishBoot());
  Deliver("BootstrapReady", Json{{"isNewUser", false}});
  EXPECT_EQ(readies, 1);
  EXPECT_TRUE(VeltoSdkBridge::IsReady());
}

TEST_F(BootstrapTest, ASignInThatCannotArchiveThePreviousSaveWaitsForRetryWithTheSaveUntouched) {
  int readies = 0;
  Host::Ready.Subscribe([&readies] { ++readies; });
  const std::string aSave = R"({"SdkAccountId":"account-a","PlayerScore":50,"schemaVersion":1})";
  Store(aSave);
  BootToHandOver();
  sdk->userId = "account-b";
  {
    // Syncs of the database files fail only inside this block. Leaving it lets storage work again,
    // so the retry below can archive the save.
    engine::testing::StorageSteps steps(engine::testing::StorageSteps::FailingSyncs::DatabaseFiles);
    Deliver("BootstrapReady");
  }
  // Ready is withheld because going on would let account-b play over a save that has not been
  // archived. Only a successful archive may empty the active slot.
  EXPECT_EQ(readies, 0);
  EXPECT_FALSE(VeltoSdkBridge::IsReady());
  EXPECT_EQ(Stored(), aSave) << "account-a's save stays whole in the active slot";
  ASSERT_TRUE(Panel::IsVisible());
  EXPECT_EQ(PanelText(), VeltoSdkTexts::SdkStartupFailed);

  ClickRetry();
  ASSERT_TRUE(FinishBoot());
  Deliver("BootstrapReady");
  EXPECT_EQ(readies, 1);
  EXPECT_FALSE(Panel::IsVisible());
  EXPECT_EQ(Stored(), "") << "archived once the disk took it";
}

TEST_F(BootstrapTest, AnotherAccountSigningInEndsThePreviousAccountsPaymentFlow) {
  VeltoSdkStoreEntry gems;
  gems.ProductId = "gems_300";
  gems.Rewards = {{1, 300}};
  sdk->userId = "account-a";
  BootToHandOver();
  Deliver("BootstrapReady");
  // Nothing in this test completes the purchase, so the flow stays open until a change of account
  // ends it.
  ASSERT_TRUE(VeltoSdkPurchaseService::BeginPurchase(&gems));

  Deliver("BootstrapReady");
  EXPECT_TRUE(VeltoSdkPurchaseService::IsBusy()) << "the same account keeps its flow";
  EXPECT_FALSE(VeltoSdkPurchaseService::BeginPurchase(&gems));

  sdk->userId = "account-b";
  Deliver("BootstrapReady");
  EXPECT_FALSE(VeltoSdkPurchaseService::IsBusy());
  EXPECT_TRUE(VeltoSdkPurchaseService::BeginPurchase(&gems));
  // The match is on the start of the call, up to the product id, so the arguments after it do not
  // matter. Three purchases were asked for, but the one refused while busy never reached the SDK,
  // which leaves 2.
  const auto started = std::count_if(sdk->calls.begin(), sdk->calls.end(), [](const std::string& call) {
    return call.rfind("startConsumablePurchase(gems_300,", 0) == 0;
  });
  EXPECT_EQ(started, 2);
}

TEST_F(BootstrapTest, PendingReceiptsWaitUpToTenSecondsForTheGameData) {
  struct Case {
    const char* name;
    int loadAfterFrames;  // -1: never
    bool newSessionFirst;
    bool expectGranted;
  };
  // Loading after 300 frames is 5 s of game time, inside the ten-second wait. The receipt's 7 is
  // then added to the stored 10, giving 17, and its state goes from pending to applied.
  const Case cases[] = {
      {"loaded in time", 300, false, true},
      {"never loaded", -1, false, false},
      {"superseded by a new session", 300, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(R"({"SdkAccountId":"account-a","PlayerToken":10,"schemaVersion":1})");
    // The receipt is written into the save that Store() has just set, so the order matters:
    // storing afterwards would replace it.
    ASSERT_TRUE(VeltoSdkWallet::SaveRedeemReceipt("gift-1", R"({"1":7})", "account-a"));
    // Only the first case boots. The later ones reuse that host, and each new Ready starts the
    // recovery wait again.
    if (!Host::Instance()) BootToHandOver();
    Deliver("BootstrapReady");
    // A new session makes the running wait obsolete. The data still loads in time, yet the receipt
    // stays pending, and no warning is logged because the wait was dropped and did not run out.
    if (c.newSessionFirst) VeltoSdkBridge::BeginSession();
    if (c.loadAfterFrames >= 0) {
      RunFrames(c.loadAfterFrames);
      NewGamesPlayersPrefsManagers::Instance().Init();
      // The game's first-start seeding runs in the same call.
      NewGamesPlayersPrefsManagers::Instance().SaveData(NewGamesPlayersPrefsManagers::FirstLogin, 0);
    }
    // These 700 frames are more than 11 s, so even the case that never loads has passed the limit
    // when the save is checked.
    RunFrames(700);
    const Json save = Json::parse(VeltoSdkSaveData::ReadRawJson());
    EXPECT_EQ(save["PlayerToken"], c.expectGranted ? 17 : 10);
    EXPECT_EQ(save["SdkRedeemReceipts"]["gift-1"]["s"], c.expectGranted ? "applied" : "pending");
    EXPECT_EQ(log.Contains(LogLevel::Warning, "pending receipt recovery skipped: save manager not ready"),
              c.loadAfterFrames < 0);
    // Both the manager and the cached reference to it are dropped, so the next case begins with
    // its game data not loaded.
    NewGamesPlayersPrefsManagers::ResetInstance();
    VeltoSdkSaveData::ClearCachedManager();
    RunFrames(1);
    log.Clear();
  }
}

TEST_F(BootstrapTest, PauseResumeAndQuitReachTheSdk) {
  BootToHandOver();
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  RunFrames(1);
  // Minimising sends pause and then stop, while restoring below sends resume alone. The window
  // event is only queued, so a frame has to run before the calls appear.
  EXPECT_THAT(sdk->calls, ElementsAre("onHostPause()", "onHostStop()"));
  sdk->calls.clear();
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  RunFrames(1);
  EXPECT_THAT(sdk->calls, ElementsAre("onHostResume()"));
  sdk->calls.clear();
  engine::Engine::Shutdown();
  // Shutting down from the resumed state goes through pause and stop before destroy, so the SDK
  // sees the full sequence and not a sudden end. The host instance is gone afterwards.
  EXPECT_THAT(sdk->calls, ElementsAre("onHostPause()", "onHostStop()", "onHostDestroy()"));
  EXPECT_EQ(Host::Instance(), nullptr);
}

using EditorBootstrapTest = testing::InEditor<testing::HostBootFixture>;

// Without a device the boot ends within one frame. The host's creation starts no configuration
// read, no SDK call is made, and the player gets a log warning's worth of difference but no error
// panel.
TEST_F(EditorBootstrapTest, OffADeviceTheBootEndsAtOnceOffline) {
  Host& host = CreateHost();
  RunFrames(1);
  EXPECT_FALSE(host.IsBooting());
  EXPECT_FALSE(host.IsSubscribing());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "offline branch: SDK runtime is unavailable on this target; online "
                                              "entries stay disabled"));
  EXPECT_EQ(lastConfigRead, nullptr) << "no configuration is read";
  EXPECT_TRUE(sdk->calls.empty());
  EXPECT_FALSE(Panel::IsVisible());
}

}  // namespace
}  // namespace Brambly::Sdk
