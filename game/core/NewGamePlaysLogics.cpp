/*
 * Brings the game up and drives it from the engine's callbacks. Start loads the shared assets,
 * then either initialises the game directly or leaves that to the ready event on a device whose
 * services are not ready yet. Both paths end in InitializeGame, which runs once per component.
 * Until it has run, the frame and pause callbacks do nothing, so the managers are not ticked
 * before the player's data is set up.
 */
#include "game/core/NewGamePlaysLogics.h"

#include "engine/core/Application.h"
#include "engine/platform/DeviceId.h"
#include "game/core/NewDsUIsManagers.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/NewGamesStaticsDatasManagers.h"
#include "game/core/NewGamesStatesManagers.h"
#include "game/ui/GameAudio.h"
#include "game/core/NewvPlatsformUtils.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkBootstrap.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkGiftCodeService.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkWallet.h"

namespace {
using Prefs = NewGamesPlayersPrefsManagers;
using Statics = NewGamesStaticsDatas;
namespace Sdk = Brambly::Sdk;
}  // namespace

void NewGamePlaysLogics::Start() {
  engine::Application::SetTargetFrameRate(60);
  NewGamesStaticsDatasManagers::LoadData();
  NewGamesPoolsManagers::LoadAllTemplates();
  NewDsUIsManagers::Instance().LoadSprite();
  if (Sdk::VeltoSdkBridge::IsDeviceRuntime()) {
    // Subscribing comes before the readiness check, so a ready event arriving in between is not
    // missed. The callback goes through a handle and does nothing if the component no longer
    // exists.
    readyToken = Sdk::VeltoSdkBootstrap::Ready.Subscribe([handle = engine::Handle<NewGamePlaysLogics>(this)] {
      if (NewGamePlaysLogics* self = handle.Get()) self->OnSdkReady();
    });
    if (!Sdk::VeltoSdkBridge::IsReady() || gameInitialized) return;
  }
  InitializeGame();
}

void NewGamePlaysLogics::OnSdkReady() {
  if (!gameInitialized) InitializeGame();
}

void NewGamePlaysLogics::InitializeGame() {
  if (gameInitialized) return;
  // Set before the work starts, so that a ready event raised during initialisation cannot run it a
  // second time.
  gameInitialized = true;
  // The preferences must be initialised first, because SeedPlayer reads and writes them.
  Prefs::Instance().Init();
  GameAudio::Initialize(&gameObject());
  SeedPlayer(Sdk::VeltoSdkWallet::HasRecordedWalletActivity());
  Sdk::VeltoSdkAccountArchive::OnGameDataInitialized();
  Sdk::VeltoSdkPurchaseService::FlushPendingVerified();
  // After the seeding, so a receipt granted now adds to the starting diamonds.
  if (Sdk::VeltoSdkBridge::IsReady()) Sdk::VeltoSdkGiftCodeService::RecoverPendingReceipts();
  NewGamesManagers::Instance().GetNewGamesDatas();
  InitLoad();
}

// With recorded wallet activity the diamond balance is left untouched, but a new player still gets
// the device code, level 1 and highest number 5 where those values are 0.
void NewGamePlaysLogics::SeedPlayer(bool walletActive) {
  Prefs& prefs = Prefs::Instance();
  if (prefs.GetIntData(Prefs::FirstLogin) == 1) {
    prefs.SaveData(Prefs::FirstLogin, 0);
    prefs.SaveData(Prefs::PlayerCode, engine::DeviceId::Get());
    if (!walletActive) {
      prefs.SaveData(Prefs::PlayerToken, Statics::InitialDiamonds);
      prefs.SaveData(Prefs::GiveToken, 1);
    }
    if (prefs.GetIntData(Prefs::PlayerLevel) == 0) prefs.SaveData(Prefs::PlayerLevel, 1);
    if (prefs.GetIntData(Prefs::PlayerMaxNumber) == 0) prefs.SaveData(Prefs::PlayerMaxNumber, 5);
  }
  // Covers a document that is past its first login but has no gift recorded. After the gift above,
  // GiveToken is already 1, so the diamonds are not set twice.
  if (!walletActive && prefs.GetIntData(Prefs::GiveToken) == 0) {
    prefs.SaveData(Prefs::PlayerToken, Statics::InitialDiamonds);
    prefs.SaveData(Prefs::GiveToken, 1);
  }
}

void NewGamePlaysLogics::InitLoad() {
  NewGamesStatesManagers::Instance().Init();
  NewvPlatsformUtils& platform = NewvPlatsformUtils::Instance();
  platform.OnTDLevel(NewGamesDatas::Level);
  platform.OnUploadGameCenter(Statics::ScoreGameCenter, NewGamesDatas::MaxGameScore);
  platform.OnUploadGameCenter(Statics::NumberGameCenter, NewGamesDatas::MaxNumber);
}

void NewGamePlaysLogics::Update() {
  if (!gameInitialized) return;
  NewGamesStatesManagers::Instance().OnTick();
  NewGamesEntitysManagers::Instance().OnTick();
}

void NewGamePlaysLogics::FixedUpdate() {
  if (gameInitialized) NewGamesEntitysManagers::Instance().OnFixedTick();
}

void NewGamePlaysLogics::LateUpdate() {
  if (gameInitialized) NewGamesEntitysManagers::Instance().OnLateTick();
}

void NewGamePlaysLogics::OnApplicationPause(bool paused) {
  if (!gameInitialized) return;
  // Swallows one notification, whether pause or resume. Those that arrive before initialisation
  // return earlier and do not use this up.
  if (gameStarted == 0) {
    gameStarted = 1;
    return;
  }
  NewGamesStatesManagers::Instance().OnAppPause(paused);
}

void NewGamePlaysLogics::OnDestroy() {
  // A token of 0 means no subscription was made, as when not running on a device.
  if (readyToken != 0) Sdk::VeltoSdkBootstrap::Ready.Unsubscribe(readyToken);
  readyToken = 0;
}
