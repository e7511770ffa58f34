/*
 * Brings the game and its online host up for a test, steps them frame by frame and takes them down
 * again. SetUp clears the state that outlives a test and registers scene 0 and the host's start,
 * but loads nothing. StartGame then loads the scene and pumps frames until both sides are ready.
 * The other helpers act on that running game, and the waits go through PumpUntil, because replies
 * that come from another thread need frames to be taken in.
 */
#include "tests/game/screens/DevicePagesFixture.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewDsUIsManagers.h"
#include "game/core/NewGamePlaysLogics.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/screens/NewGamesScenes.h"
#include "game/core/NewGamesStatesManagers.h"
#include "game/core/NewGamesStaticsDatasManagers.h"
#include "game/ui/GameToast.h"
#include "game/core/NewvPlatsformUtils.h"
#include "game/ui/NewvTimesReckonsManager.h"
#include "game/ui/NewvsUIsManagers.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/VeltoSdkClient.h"
#include "online/host/StorePayments.h"
#include "online/host/VeltoSdkBootstrap.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkCloud.h"
#include "online/host/VeltoSdkGiftCodeService.h"
#include "online/host/VeltoSdkIconRegistry.h"
#include "online/host/VeltoSdkLogoutService.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkStoreConfig.h"
#include "online/host/VeltoSdkWallet.h"
#include "sdklib/SdkControls.h"
#include "sdklib/SdkWorker.h"
#include "sdklib/VeltoSdkPlatformBridge.h"
#include "tests/support/DeviceSession.h"

namespace {

using namespace Brambly::Sdk;

using testsupport::ResetHostAndGameState;

}  // namespace

void DevicePagesFixture::SetUp() {
  EngineFixture::SetUp();
  VeltoSDK::MainThreadDispatcher::ResetForTesting();
  ResetHostAndGameState();
  velto_local::SdkControls::Reset();
  // Follows the reset, so these zeros are the overrides in force when a test begins.
  SetLatencies(0, 0);
  velto_local::RegisterPlatformBridge();
  engine::SceneManager::RegisterScene(0, NewGamesScenes::BuildGameScene);
  // Only registers the host's start; it runs once StartGame has loaded the first scene.
  engine::SceneManager::OnAfterFirstSceneLoad(&VeltoSdkBootstrap::AutoStart);
}

// The wait gives up after 2 seconds and its result is ignored, so a busy library cannot hang the
// teardown. The library is quieted while the engine still exists, and the device session is
// forgotten last.
void DevicePagesFixture::TearDown() {
  // The library may be waiting on the main thread (a cloud snapshot after a grant): frames answer it.
  PumpUntil([] { return velto_local::SdkWorker::Library().WaitIdle(std::chrono::milliseconds(1)); }, 2);
  testsupport::QuietLocalLibrary();
  EngineFixture::TearDown();
  testsupport::ForgetDeviceSession();
}

bool DevicePagesFixture::StartGame() {
  engine::SceneManager::LoadScene(0);
  // Pages, start page and host may each be absent in the first frames, hence the null checks. An
  // active start page is not enough: the host must also have finished booting and the bridge be
  // ready.
  return PumpUntil([] {
    const NewvsUIsManagers* pages = NewvsUIsManagers::Existing();
    const NewParentUIPage* start = pages ? pages->GetPage("NewvsUIsGamesStarts") : nullptr;
    const VeltoSdkBootstrap* host = VeltoSdkBootstrap::Instance();
    return start && start->isActive() && host && !host->IsBooting() && VeltoSdkBridge::IsReady();
  });
}

bool DevicePagesFixture::PumpUntil(const std::function<bool()>& done, double seconds) {
  return testsupport::PumpFramesUntil(done, seconds);
}

void DevicePagesFixture::SetLatencies(int storeMs, int redeemMs) {
  velto_local::SdkControls::Update([=](velto_local::SdkControls::Overrides& o) {
    o.latencyMs = storeMs;
    o.redeemLatencyMs = redeemMs;
  });
}

// One frame runs after the click whether or not it was delivered. A reply without "ok" counts as a
// failure, and one without an error text gives "failed", so a failure is not mistaken for "".
std::string DevicePagesFixture::Click(const std::string& path) {
  const auto reply = engine::UiConsoleCommands::Click(path);
  engine::Engine::RunFrame();
  return reply.value("ok", false) ? "" : reply.value("error", std::string("failed"));
}

std::vector<std::string> DevicePagesFixture::Toasts() {
  std::vector<std::string> texts;
  // No overlay yet means an empty list. Toasts on show go in before the waiting ones, which keeps
  // the order by age.
  if (const GameToast* overlay = GameToast::Existing()) {
    for (const auto& entry : overlay->Active()) texts.push_back(entry->text);
    for (const auto& entry : overlay->Pending()) texts.push_back(entry->text);
  }
  return texts;
}

void DevicePagesFixture::Frames(int count) { engine::Engine::RunFrames(count); }
