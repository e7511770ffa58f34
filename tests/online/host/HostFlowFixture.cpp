/*
 * Drives the host and the game headless, one frame at a time, at two depths. The boot fixture puts
 * the host over the scripted library with a pinned clock, so a test decides what the configuration
 * read returns and which events arrive. The device fixture runs the real game over the local SDK
 * library, which answers from its own thread, so its helpers start an action and then pump frames
 * until a condition holds. Both install their hooks after resetting the process-wide state, and a
 * boot begins only when a test asks for it.
 */
#include "tests/online/host/HostFlowFixture.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Clock.h"
#include "engine/platform/InteropRegistry.h"
#include "engine/platform/PackagedFiles.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewDsUIsManagers.h"
#include "game/core/NewGamePlaysLogics.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/screens/NewGamesScenes.h"
#include "game/core/NewGamesStatesManagers.h"
#include "game/core/NewGamesStaticsDatasManagers.h"
#include "game/core/NewvPlatsformUtils.h"
#include "game/ui/NewvTimesReckonsManager.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/VeltoSdkClient.h"
#include "online/host/StorePayments.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkBootstrap.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkCloud.h"
#include "online/host/VeltoSdkGiftCodeService.h"
#include "online/host/VeltoSdkIconRegistry.h"
#include "online/host/VeltoSdkLogoutService.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkStoreConfig.h"
#include "online/host/VeltoSdkStoreEntry.h"
#include "online/host/VeltoSdkWallet.h"
#include "sdklib/LocalSdk.h"
#include "sdklib/SdkControls.h"
#include "sdklib/SdkWorker.h"
#include "sdklib/VeltoSdkPlatformBridge.h"
#include "tests/support/DeviceSession.h"

namespace Brambly::Sdk::testing {

void ResetHostAndGameState() { testsupport::ResetHostAndGameState(); }

void HostBootFixture::SetUp() {
  EngineFixture::SetUp();
  engine::Clock::SetOverrideMs(StartMs);
  VeltoSDK::MainThreadDispatcher::ResetForTesting();
  ResetHostAndGameState();
  const std::shared_ptr<FakeSdkState> state = sdk;
  state->userId = "account-a";
  engine::InteropRegistry::Register(VeltoSDK::VeltoSdkClient::BridgeClass,
                                    [state] { return std::make_shared<FakeSdkPlatform>(state); });
  // MakeConfigRead is looked up when a boot asks for its configuration, so a test can replace it
  // after SetUp. The read is also kept in lastConfigRead, which lets a test complete an unfinished
  // one later and watch the boot go on.
  VeltoSdkBootstrap::SetConfigReadStarter([this](std::string_view) { return lastConfigRead = MakeConfigRead(); });
  engine::SceneManager::RegisterScene(0, [] { engine::GameObject::Create("SceneRoot"); });
  engine::SceneManager::LoadScene(0);
}

void HostBootFixture::TearDown() {
  ResetHostAndGameState();
  engine::InteropRegistry::Unregister(VeltoSDK::VeltoSdkClient::BridgeClass);
  engine::Clock::Reset();
  EngineFixture::TearDown();
  // The second reset clears what the scene objects leave behind when the engine's shutdown
  // destroys them. The first one runs while the engine is still up.
  ResetHostAndGameState();
  VeltoSDK::MainThreadDispatcher::ResetForTesting();
}

VeltoSdkBootstrap& HostBootFixture::CreateHost() { return VeltoSdkBootstrap::EnsureInstance(); }

bool HostBootFixture::FinishBoot() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // At least one frame runs before the check, so work already queued is handled even if the host
  // is idle. A host that does not exist counts as unfinished, and the wait then ends in false
  // after the five seconds.
  do {
    engine::Engine::RunFrame();
    const VeltoSdkBootstrap* host = VeltoSdkBootstrap::Instance();
    if (host && !host->IsBooting()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

void HostBootFixture::Deliver(const std::string& eventName, const Json& payload) {
  const std::string text = payload.dump();
  // The name and the serialised payload are captured by value, because the queued work runs in a
  // later frame.
  VeltoSDK::MainThreadDispatcher::Enqueue([eventName, text] { VeltoSDK::VeltoSdkClient::Emit(eventName, text); });
  RunFrames(1);
}

void HostBootFixture::RunFrames(int count) { engine::Engine::RunFrames(count); }

void HostBootFixture::Store(const std::string& saveData) {
  engine::PreferenceStore::Instance().SetString(VeltoSdkSaveData::PrefsKey, saveData);
}

std::string HostBootFixture::Stored() {
  return engine::PreferenceStore::Instance().GetString(VeltoSdkSaveData::PrefsKey);
}

std::shared_ptr<engine::PackagedRead> FinishedRead(const std::string& text) {
  auto read = std::make_shared<engine::PackagedRead>();
  read->Complete(text);
  return read;
}

std::shared_ptr<engine::PackagedRead> UnfinishedRead() {
  return std::make_shared<engine::PackagedRead>();
}

void DeviceGameFixture::SetUp() {
  EngineFixture::SetUp();
  VeltoSDK::MainThreadDispatcher::ResetForTesting();
  ResetHostAndGameState();
  velto_local::SdkControls::Reset();
  velto_local::SdkControls::Update([](velto_local::SdkControls::Overrides& o) {
    o.latencyMs = 0;
    o.redeemLatencyMs = 0;
  });
  velto_local::RegisterPlatformBridge();
  VeltoSdkBootstrap::Ready.Subscribe([this] { ++readyCount; });
  // The packaged file is read and patched anew for each configuration read, so configPatch counts
  // as it stands at that moment. A merge patch changes only the members it names:
  // {"cloud":{"enabled":false}} turns the cloud off and keeps the other cloud settings, while a
  // null member would remove one.
  VeltoSdkBootstrap::SetConfigReadStarter([this](std::string_view relativePath) {
    Json config = Json::parse(std::ifstream(engine::PackagedFiles::Root() / relativePath));
    config.merge_patch(configPatch);
    return FinishedRead(config.dump());
  });
  engine::SceneManager::RegisterScene(0, NewGamesScenes::BuildGameScene);
  engine::SceneManager::OnAfterFirstSceneLoad(&VeltoSdkBootstrap::AutoStart);
}

void DeviceGameFixture::TearDown() {
  testsupport::QuietLocalLibrary();
  NewGamesPoolsManagers::ClearAll();
  EngineFixture::TearDown();
  testsupport::ForgetDeviceSession();
}

void CloudGameFixture::SetUp() {
  // Replaces the default patch, which turns the cloud off. It has to be set before StartGame,
  // since the boot reads it.
  configPatch = Json{{"cloud", {{"enabled", true}, {"debounceMs", 0}}}};
  DeviceGameFixture::SetUp();
  ASSERT_TRUE(StartGame());
}

bool DeviceGameFixture::Settled() {
  // A zero timeout makes this a poll that does not block, so Settled can serve as a PumpUntil
  // condition.
  return GameRunning() && velto_local::SdkWorker::Library().WaitIdle(std::chrono::milliseconds(0));
}

bool DeviceGameFixture::StartGame() {
  engine::SceneManager::LoadScene(0);
  return PumpUntil(GameRunning);
}

bool DeviceGameFixture::PumpUntil(const std::function<bool()>& done, double seconds) {
  return testsupport::PumpFramesUntil(done, seconds);
}

bool DeviceGameFixture::GameRunning() {
  const VeltoSdkBootstrap* host = VeltoSdkBootstrap::Instance();
  if (!host || host->IsBooting()) return false;
  // The end of the boot is not enough, because the game initialises its data only after readiness.
  // One driver that has done so is sufficient.
  for (const NewGamePlaysLogics* driver : engine::GameObject::FindObjectsOfType<NewGamePlaysLogics>()) {
    if (driver->GameInitialized()) return true;
  }
  return false;
}

bool DeviceGameFixture::SignIn(const std::string& account) {
  // The old game may still be running when the switch returns, so GameRunning alone could hold at
  // once. Waiting for the count to pass its old value, say from 1 to 2, ties the result to the new
  // account's Ready.
  const int before = readyCount;
  const std::shared_ptr<velto_local::LocalSdk> library = velto_local::LocalSdk::Active();
  if (!library || !library->SwitchAccount(account)) return false;
  return PumpUntil([this, before] { return readyCount > before && GameRunning(); });
}

bool DeviceGameFixture::Buy(const std::string& productId) {
  std::optional<VeltoSdkStoreEntry> entry;
  VeltoSdkStoreConfig::TryGetEntry(productId, entry);
  const std::int64_t before = Balance();
  // An unknown product leaves entry empty and ends here. Otherwise success is judged by a higher
  // token balance after the flow, so a cancelled or failed purchase returns false.
  if (!entry || !VeltoSdkPurchaseService::BeginPurchase(&*entry)) return false;
  return PumpUntil([] { return !VeltoSdkPurchaseService::IsBusy(); }) && Balance() > before;
}

void DeviceGameFixture::PlayAMerge() {
  NewGamesPlayersPrefsManagers::Instance().SaveData(NewGamesPlayersPrefsManagers::GameCourse, 1);
  if (NewGamesAutomations::State()["state"] == "Start") {
    Click("NewvsUIsGamesStarts:Anchors_Down/Button_Start");
    EXPECT_TRUE(PumpUntil(NewGamesAutomations::IsIdle));
  }
  const auto score = [] { return NewGamesAutomations::State().value("score", 0); };
  const int before = score();
  // The score serves as the sign of a merge: the loop goes on while it equals the value from
  // before the first drop and stops at the first change. A failed ASSERT leaves only this
  // function, so the calling test carries on with the failure recorded.
  for (int drop = 0; drop < MaxDropsForAMerge && score() == before; ++drop) {
    const auto place = NewGamesAutomations::BestDrop();
    ASSERT_TRUE(place.has_value()) << "no card can be dropped";
    const Json dropped = NewGamesAutomations::Drop(place->column, place->line);
    ASSERT_TRUE(dropped.value("dropped", false)) << dropped.dump();
    ASSERT_TRUE(PumpUntil(NewGamesAutomations::IsIdle));
  }
  EXPECT_GT(score(), before) << "no merge within " << MaxDropsForAMerge << " drops";
}

std::string DeviceGameFixture::Account() { return VeltoSdkBridge::GetUserId(); }

DeviceGameFixture::Json DeviceGameFixture::Document() {
  return VeltoSdkSaveData::ParseObject(VeltoSdkSaveData::ReadRawJson()).value_or(Json());
}

DeviceGameFixture::Json DeviceGameFixture::ArchiveStore() { return VeltoSdkAccountArchive::LoadArchiveStore(); }

std::int64_t DeviceGameFixture::Balance() { return VeltoSdkSaveData::GetLong(Document(), "PlayerToken", 0); }

bool DeviceGameFixture::Click(const std::string& path) {
  const Json reply = engine::UiConsoleCommands::Click(path);
  // The failure is recorded here as well as returned, so callers such as PlayAMerge can ignore the
  // result without hiding a missed click.
  EXPECT_TRUE(reply.value("ok", false)) << path << ": " << reply.dump();
  return reply.value("ok", false);
}

}  // namespace Brambly::Sdk::testing
