// Signing out from the settings page, through the whole game in device mode over the local SDK library.
#include "online/host/VeltoSdkLogoutService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/AppContext.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/StorageFaultVfs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewGamePlaysLogics.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/ui/GameToast.h"
#include "game/ui/NewvTimesReckonsManager.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkBootstrap.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkIconRegistry.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkTexts.h"
#include "sdklib/SdkControls.h"
#include "tests/online/host/HostFlowFixture.h"
#include "tests/online/host/VeltoSdkStoreTestHost.h"

namespace Brambly::Sdk {
namespace {

using engine::GameObject;
using ::testing::Contains;
using Logout = VeltoSdkLogoutService;
constexpr const char* Diamonds300 = "kestrix_numble_diamonds_300";
constexpr const char* LogoutButton = "NewvsUIsGamesSettings:Button_Logout";

class LogoutServiceFlowTest : public testing::DeviceGameFixture {
 protected:
  // A fatal failure here keeps the test body from running, so the tests may take a started game
  // for granted.
  void SetUp() override {
    DeviceGameFixture::SetUp();
    ASSERT_TRUE(StartGame());
  }
  // Another account plays after the logout; then player-a signs in again and finds the game it left.
  void ExpectTheGameBackAfterTheNextAccount(const Json& atSignOut) {
    // Both conditions are needed. The logout turns busy as soon as it is requested, and waiting
    // for that to end keeps a game that is still up from being taken for the next account's game.
    ASSERT_TRUE(PumpUntil([] { return GameRunning() && !Logout::IsBusy(); }));
    ASSERT_NE(Account(), "player-a");
    ASSERT_TRUE(SignIn("player-a"));
    // A key missing from a document reads as null, so a value that was in the save at sign-out and
    // got lost on the way shows up as a mismatch under its key name.
    for (const char* key : {"GameScore", "MergeNumberList", "CardNumberList", "PlayerLevel"}) {
      EXPECT_EQ(Document().value(key, Json()), atSignOut.value(key, Json())) << key;
    }
  }
  // Opens the settings page from the start page and taps sign out.
  void SignOutFromSettings() {
    ASSERT_TRUE(Click("NewvsUIsGamesStarts:Anchors_UpLeft/Button_Settings"));
    // The button's path starts at the settings page, so the page has to be in a scene before the
    // tap can find it.
    ASSERT_TRUE(PumpUntil([] { return engine::GameObject::FindInScenes("NewvsUIsGamesSettings") != nullptr; }));
    ASSERT_TRUE(Click(LogoutButton));
  }
  // Every object of the running game, except those that live for the process: the host, the dispatcher's
  // driver and the toast overlay (whose toasts are checked by text).
  static std::vector<engine::Handle<GameObject>> GameObjects() {
    // Handles rather than raw pointers, because the list is read after the logout has destroyed
    // the objects: a handle to a destroyed object tests false, where a pointer would dangle.
    std::vector<engine::Handle<GameObject>> found;
    // A named std::function, captured by reference, lets the lambda call itself for each child. A
    // parent is listed before its children.
    const std::function<void(GameObject&)> walk = [&](GameObject& object) {
      found.emplace_back(&object);
      for (GameObject* child : object.Children()) walk(*child);
    };
    // The persistent scene is walked as well, since objects there are not tied to the active scene
    // and could outlive its reload.
    for (engine::Scene* scene : {&engine::SceneManager::Active(), &engine::SceneManager::Persistent()}) {
      for (const auto& root : scene->Roots()) {
        // The test is made on roots only, so a root that matches is left out together with
        // everything below it.
        if (root->GetComponent<VeltoSdkBootstrap>() || root->GetComponent<GameToast>() ||
            root->Name() == "VeltoSdkDispatcher") {
          continue;
        }
        walk(*root);
      }
    }
    return found;
  }
  // Weak pointers, so that the test does not itself keep the old controllers alive. After the
  // rebuild, expired() then tells whether the game let go of them.
  static std::vector<std::weak_ptr<NewvMergesItemControllers>> BoardCells() {
    std::vector<std::weak_ptr<NewvMergesItemControllers>> cells;
    for (const auto& column : NewGamesManagers::Instance().NewvMergesItemControllerss) {
      for (const auto& cell : column) cells.push_back(cell);
    }
    return cells;
  }
};

// Account B plays first so that it has a board of its own to come back to. Account A then plays
// and buys, which gives the logout a save and a transaction ledger to put away. The test records
// what A's game holds, signs out, and checks that none of it is left, that the next account starts
// with an empty ledger, and that B finds its own board.
TEST_F(LogoutServiceFlowTest, WithoutARestartTheGameIsRebuiltInPlaceAndTheNextAccountPlaysItsOwnSave) {
  ASSERT_TRUE(SignIn("player-b"));
  PlayAMerge();
  // Read while B is still signed in, because Document() shows the save of whichever account is
  // active.
  const Json boardB = Document()["MergeNumberList"];
  ASSERT_TRUE(SignIn("player-a"));
  PlayAMerge();
  ASSERT_TRUE(Buy(Diamonds300));
  const Json processedA = Document()["SdkProcessedTx"];

  // What the old account's game holds, to be looked for afterwards.
  const auto objects = GameObjects();
  ASSERT_NE(engine::GameObject::FindInScenes("UIRoot"), nullptr) << "the pages are among them";
  const auto cells = BoardCells();
  ASSERT_FALSE(cells.empty());
  // The handle follows the store object of A's game. It has to be empty after the logout, which
  // shows that the store was replaced and not merely refilled.
  const engine::Handle<NewGamesPlayersPrefsManagers> store(NewGamesPlayersPrefsManagers::Existing());
  const int attempt = VeltoSdkBootstrap::Instance()->AttemptGeneration();
  // The registry is used before the logout, so that finding it empty afterwards says something
  // about the rebuild.
  ASSERT_NE(VeltoSdkIconRegistry::Resolve("Sprites/Shop/Diamonds_1"), nullptr);
  // Set by hand to a value other than the expected one, so the 0 checked at the end can only come
  // from a reset.
  NewGamePlaysLogics::gameStarted = 1;  // the old game had seen its first pause notification

  Logout::RequestLogout();
  EXPECT_TRUE(Logout::IsBusy());
  ASSERT_TRUE(PumpUntil([] { return GameRunning() && !Logout::IsBusy(); }));

  // Paths are collected first and checked once, so a failure names every surviving object and not
  // just the first.
  std::vector<std::string> survivors;
  for (const auto& object : objects) {
    if (object) survivors.push_back(engine::UiConsoleCommands::PathOf(*object.Get()));
  }
  EXPECT_THAT(survivors, ::testing::IsEmpty()) << "no page, pooled object, timer or singleton object of the old game";
  for (const auto& cell : cells) EXPECT_TRUE(cell.expired()) << "the old board's controllers were released";
  EXPECT_THAT(testing::StoreHostFixture::ToastTexts(), ::testing::Not(Contains("coin +300")));
  EXPECT_FALSE(store) << "the player data store is a new one";
  // The save layer's manager must be the new store as well. One still held from the old game would
  // point at the destroyed object.
  EXPECT_EQ(VeltoSdkSaveData::Manager(), NewGamesPlayersPrefsManagers::Existing());
  EXPECT_TRUE(VeltoSdkIconRegistry::Sprites().empty());
  // The rebuild takes one generation and the boot after it another: an attempt that began at 3
  // ends at 5.
  EXPECT_EQ(VeltoSdkBootstrap::Instance()->AttemptGeneration(), attempt + 2);
  EXPECT_EQ(NewGamesAutomations::State()["state"], "Start");
  EXPECT_EQ(NewGamePlaysLogics::gameStarted, 0) << "the rebuilt game swallows its first pause as a cold start";

  const std::string next = Account();
  EXPECT_NE(next, "player-a");
  EXPECT_EQ(Document()["SdkAccountId"], next) << "the game booted again for the next account";
  // The empty array as default lets a save without the key pass just like one with an empty
  // ledger. Either way none of A's transactions reached the next account.
  EXPECT_EQ(Document().value("SdkProcessedTx", Json::array()), Json::array());
  EXPECT_EQ(NewGamesDatas::GameToken, Balance());
  EXPECT_EQ(ArchiveStore()[VeltoSdkAccountArchive::HashAccount("player-a")]["tx"], processedA)
      << "A's ledgers went to its archive";

  ASSERT_TRUE(SignIn("player-b"));
  EXPECT_EQ(Document()["MergeNumberList"], boardB) << "B's game starts from B's own save";
  EXPECT_EQ(Document()["SdkAccountId"], "player-b");
}

// With the cloud off the device is the only place the account's save lives: a sign-out keeps it for its return.
TEST_F(LogoutServiceFlowTest, WithTheCloudOffASignedOutAccountFindsItsGameAgainWhenItSignsBackIn) {
  ASSERT_TRUE(SignIn("player-a"));
  PlayAMerge();
  const Json atSignOut = Document();

  Logout::RequestLogout();
  ExpectTheGameBackAfterTheNextAccount(atSignOut);
}

TEST_F(LogoutServiceFlowTest, ASignOutWhoseArchiveCannotReachTheDiskLeavesTheSaveForTheNextSignInToArchive) {
  ASSERT_TRUE(SignIn("player-a"));
  PlayAMerge();
  const Json atSignOut = Document();
  {
    // One failing write, the first of the logout's (the archive's); the disk works again at once after it.
    bool failed = false;
    // The first write to a file whose name contains prefs.db finds failed still false, sets it and
    // returns IoError. From the second on, first is false and the write goes through. The value of
    // first has to be worked out before failed is updated, or no write would fail.
    engine::StorageFaultVfs::SetFilePlan([&failed](engine::StorageFaultVfs::Step step, std::string_view file) {
      const bool first = !failed && step == engine::StorageFaultVfs::Step::Write && file.find("prefs.db") != file.npos;
      failed = failed || first;
      return first ? engine::StorageFaultVfs::Fault::IoError : engine::StorageFaultVfs::Fault::None;
    });
    Logout::RequestLogout();
    // The plan holds a reference to the local failed, so it is removed before the block ends. It
    // covers only the writes made within RequestLogout itself.
    engine::StorageFaultVfs::SetFilePlan(nullptr);
  }
  ExpectTheGameBackAfterTheNextAccount(atSignOut);
}

TEST_F(LogoutServiceFlowTest, AFailingSignOutWhileSignedInShowsTheToastAndChangesNothing) {
  ASSERT_TRUE(SignIn("player-a"));
  ASSERT_TRUE(Buy(Diamonds300));
  const Json before = Document();
  velto_local::SdkControls::Update([](auto& o) { o.signOut = velto_local::SignOutMode::Fail; });

  SignOutFromSettings();
  // There is no wait for this: the refused sign-out has already given up its busy state when the
  // tap returns.
  EXPECT_FALSE(Logout::IsBusy());
  EXPECT_THAT(testing::StoreHostFixture::ToastTexts(), Contains(VeltoSdkTexts::SignOutFailed));
  EXPECT_EQ(Account(), "player-a");
  EXPECT_EQ(Document(), before);
  EXPECT_TRUE(VeltoSdkBridge::IsReady());
  EXPECT_TRUE(GameRunning());
  std::string error;
  GameObject* button = engine::UiConsoleCommands::Resolve(LogoutButton, error);
  ASSERT_NE(button, nullptr) << error;
  EXPECT_TRUE(button->GetComponent<engine::Button>()->Interactable()) << "the player may try again";
}

TEST_F(LogoutServiceFlowTest, AScheduledRestartLeavesTheGameSuspendedAndTheSaveGone) {
  ASSERT_TRUE(SignIn("player-a"));
  ASSERT_TRUE(Buy(Diamonds300));
  // The handler accepts the restart but does not end the process, so the test can look at the
  // state in which the game would wait for it.
  engine::AppContext::Current()->SetRestartHandler([] { return true; });

  SignOutFromSettings();
  EXPECT_TRUE(engine::AppContext::Current()->RestartRequested());
  EXPECT_TRUE(Logout::IsBusy());
  EXPECT_FALSE(engine::PreferenceStore::Instance().HasKey(VeltoSdkSaveData::PrefsKey));
  EXPECT_FALSE(VeltoSdkBridge::IsReady());
  for (const auto& root : engine::SceneManager::Active().Roots()) EXPECT_FALSE(root->ActiveSelf()) << root->Name();
  // The condition is never met, so this simply runs frames for 0.2 seconds, time in which a boot
  // started by mistake could show itself. The false it returns is expected and ignored.
  PumpUntil([] { return false; }, 0.2);
  EXPECT_TRUE(Logout::IsBusy()) << "nothing boots again before the restart";
}

}  // namespace
}  // namespace Brambly::Sdk
