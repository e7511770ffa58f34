#include "online/host/VeltoSdkBootstrap.h"

#include <exception>
#include <map>
#include <sstream>
#include <string_view>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/WorkDeadline.h"
#include "engine/platform/PackagedFiles.h"
#include "engine/platform/PackagedRead.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameSingletons.h"
#include "online/binding/SdkEvents.h"
#include "online/host/StorePayments.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkGiftCodeService.h"
#include "online/host/VeltoSdkHostErrorPanel.h"
#include "online/host/VeltoSdkIconRegistry.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkLogoutService.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkStoreBackend.h"
#include "online/host/VeltoSdkStoreConfig.h"
#include "online/host/VeltoSdkTexts.h"
#include "online/host/VeltoSdkToast.h"
#include "online/host/VeltoSdkWallet.h"

namespace Brambly::Sdk {

using VeltoSDK::SdkEvents;

namespace {

using Save = VeltoSdkSaveData;
using Json = VeltoSdkSaveData::Json;

const char* Flag(bool value) { return value ? "True" : "False"; }

std::string Seconds(float value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// The last report of a cloud restore; "restoring" and the upload states are not.
bool IsRestoreOutcome(const std::string& state) {
  return state == "restored" || state == "kept_local" || state == "local_changed" || state == "restore_failed" ||
         state == "no_remote_snapshot";
}

std::string AttemptSuffix(std::int32_t generation) { return " (attempt " + std::to_string(generation) + ")"; }

// Aborts a read that is still running when its reader ends early (a retry stops the routine mid-read), so the
// worker's late result is dropped; the handle itself is released with the guard.
struct ReadGuard {
  std::shared_ptr<engine::PackagedRead> read;
  ~ReadGuard() {
    if (read && !read->IsDone()) read->Abort();
  }
};

// Counts scene loads from its creation until it is destroyed with the routine that holds it.
struct SceneLoadWatch {
  std::shared_ptr<bool> loaded = std::make_shared<bool>(false);
  engine::Event<int>::Token token = engine::SceneManager::SceneLoaded.Subscribe([flag = loaded](int) { *flag = true; });
  ~SceneLoadWatch() { engine::SceneManager::SceneLoaded.Unsubscribe(token); }
};

}  // namespace

void VeltoSdkBootstrap::SetConfigReadStarter(ConfigReadStarter starter) { configReadStarter = std::move(starter); }

void VeltoSdkBootstrap::AutoStart() { EnsureInstance(); }

VeltoSdkBootstrap& VeltoSdkBootstrap::EnsureInstance() {
  if (instance) return *instance;
  for (VeltoSdkBootstrap* found : engine::GameObject::FindObjectsOfType<VeltoSdkBootstrap>(true)) {
    if (!found->IsDestroyed() && !found->gameObject().IsDestroyed()) return *found;
  }
  engine::GameObject* host = engine::GameObject::Create(ObjectName);
  return *host->AddComponent<VeltoSdkBootstrap>();
}

// The wiring order matters: the purchase and gift-code services see every SDK event before the host does.
void VeltoSdkBootstrap::OnCreate() {
  if (instance && instance != this) {
    if (&instance->gameObject() == &gameObject()) {
      gameObject().RemoveComponent(this);
    } else {
      engine::GameObject::Destroy(&gameObject());
    }
    return;
  }
  instance = this;
  registered = true;
  gameObject().DontDestroyOnLoad();
  VeltoSdkBridge::EnsureDispatcher();
  VeltoSdkStoreConfig::AttachRunner(this);
  VeltoSdkGiftCodeService::AttachRunner(this);
  VeltoSdkPurchaseService::Initialize();
  VeltoSdkGiftCodeService::Initialize();
  currencyToken = VeltoSdkWallet::CurrencyGranted.Subscribe(
      [](std::int64_t amount) { VeltoSdkToast::CurrencyGain(amount); });
  SubscribeSdkEvents();
  VeltoSdkBridge::AttachEventPump();
  VeltoSdkStoreConfig::Initialize();
  StorePayments::SetBackend(std::make_shared<VeltoSdkStoreBackend>());
  if (VeltoSdkBridge::IsDeviceRuntime()) earlyConfigRead = StartConfigRead();
}

void VeltoSdkBootstrap::SubscribeSdkEvents() {
  VeltoSdkBridge::EventReceived.Unsubscribe(sdkEventToken);
  sdkEventToken = VeltoSdkBridge::EventReceived.Subscribe(
      [this](const std::string& name, const std::string& payload) { OnSdkEvent(name, payload); });
}

void VeltoSdkBootstrap::Start() { StartBoot(); }

void VeltoSdkBootstrap::StartBoot() { StartRoutine(BootRoutine()); }

engine::Routine VeltoSdkBootstrap::BootRoutine() {
  booting = true;
  attemptGeneration = VeltoSdkBridge::BeginSession();
  subscribing = true;
  lastInitErrorCode.clear();

  if (!VeltoSdkBridge::IsDeviceRuntime()) {
    VeltoSdkLog::Warn("offline branch: SDK runtime is unavailable on this target; online entries stay disabled");
    EndAttempt();
    co_return;
  }

  std::optional<std::string> config;
  co_await ReadConfig(config);
  if (!config) {
    VeltoSdkLog::Error("main config unavailable; host startup blocked" + AttemptSuffix(attemptGeneration));
    FailBoot(VeltoSdkTexts::ConfigLoadFailed);
    co_return;
  }

  const bool initialized = VeltoSdkBridge::Initialize(*config);
  VeltoSdkBridge::MarkInitialized(initialized);
  if (initialized && VeltoSdkBridge::InstallBuiltinUi()) {
    VeltoSdkBridge::SetSnapshotProvider();
    VeltoSdkBridge::Bootstrap();
    VeltoSdkLog::Info("startup sequence handed over to sdk" + AttemptSuffix(attemptGeneration));
    EndAttempt();
    co_return;
  }
  if (initialized) {
    VeltoSdkLog::Error("builtin ui install failed; host startup blocked");
    FailBoot(VeltoSdkTexts::SdkStartupFailed);
    co_return;
  }
  // A failing OnInitResult comes through the main-thread queue; two frames give it time to record its code.
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  const std::string code = lastInitErrorCode.empty() ? "CONFIG_INVALID" : lastInitErrorCode;
  VeltoSdkLog::Error("sdk initialize failed: code=" + code + AttemptSuffix(attemptGeneration));
  FailBoot(VeltoSdkTexts::SdkStartupFailed);
}

engine::Routine VeltoSdkBootstrap::ReadConfig(std::optional<std::string>& result) {
  result.reset();
  ReadGuard guard{earlyConfigRead ? std::exchange(earlyConfigRead, nullptr) : StartConfigRead()};
  // The packaged-file worker reads in real time, which headless frames run far ahead of.
  const engine::WorkDeadline deadline(ConfigLoadTimeoutSeconds);
  while (guard.read && !guard.read->IsDone()) {
    if (deadline.Passed()) {
      VeltoSdkLog::Error("main config read timed out after " + Seconds(ConfigLoadTimeoutSeconds) + "s");
      guard.read->Abort();
      co_return;
    }
    co_await engine::NextFrame{};
  }
  if (!guard.read || !guard.read->Succeeded()) {
    VeltoSdkLog::Error("main config read failed: " + (guard.read ? guard.read->Error() : std::string("no request")));
    co_return;
  }
  std::string text = guard.read->Text();
  if (text.empty()) {
    VeltoSdkLog::Error("main config is empty");
    co_return;
  }
  result = std::move(text);
}

std::shared_ptr<engine::PackagedRead> VeltoSdkBootstrap::StartConfigRead() {
  return configReadStarter ? configReadStarter(ConfigRelativePath) : engine::PackagedFiles::ReadAsync(ConfigRelativePath);
}

void VeltoSdkBootstrap::FailBoot(const std::string& message) {
  VeltoSdkHostErrorPanel::Show(message, &VeltoSdkBootstrap::RetryBoot);
  EndAttempt();
}

void VeltoSdkBootstrap::EndAttempt() {
  subscribing = false;
  booting = false;
}

void VeltoSdkBootstrap::RetryBoot() {
  VeltoSdkBootstrap& host = EnsureInstance();
  VeltoSdkLog::Info("host retry requested");
  host.StopAllRoutines();
  host.StartBoot();
}

void VeltoSdkBootstrap::OnSdkEvent(const std::string& eventName, const std::string& payloadJson) {
  using Handler = void (*)(VeltoSdkBootstrap& host, const std::string& eventName, const Json& payload);
  static constexpr Handler logOnly = [](VeltoSdkBootstrap&, const std::string& name, const Json&) {
    VeltoSdkLog::Verbose("sdk event: " + name);
  };
  static const std::map<std::string_view, Handler> handlers{
      {SdkEvents::OnInitResult,
       [](VeltoSdkBootstrap& host, const std::string&, const Json& payload) {
         if (!Save::GetBool(payload, "ok", false) && host.subscribing) {
           host.lastInitErrorCode = Save::GetString(payload, "errorCode", "CONFIG_INVALID");
         }
       }},
      {SdkEvents::BootstrapReady,
       [](VeltoSdkBootstrap& host, const std::string&, const Json& payload) {
         // A sign-in the library started before this boot attempt (a switch asked just before a sign-out) may
         // end while the attempt or the logout rebuild runs; the attempt's own sign-in answers once it has
         // handed over.
         if (host.booting && !host.rebuilding) {
           VeltoSdkLog::Warn("bootstrap ready ignored: it answers a sign-in from before this boot attempt");
         } else {
           host.HandleReady(payload);
         }
       }},
      {SdkEvents::BootstrapBlocked,
       [](VeltoSdkBootstrap& host, const std::string&, const Json& payload) { host.HandleBlocked(payload); }},
      {SdkEvents::BootstrapExitRequested,
       [](VeltoSdkBootstrap&, const std::string&, const Json& payload) {
         VeltoSdkLog::Info("bootstrap exit requested: " + Save::GetString(payload, "reason", ""));
       }},
      {SdkEvents::BootstrapProgress,
       [](VeltoSdkBootstrap&, const std::string&, const Json& payload) {
         VeltoSdkLog::Verbose("bootstrap progress: stage=" + Save::GetString(payload, "stage", "?") +
                              " progress=" + std::to_string(Save::GetLong(payload, "progress", -1)));
       }},
      {SdkEvents::CloudSyncStateChanged,
       [](VeltoSdkBootstrap& host, const std::string&, const Json& payload) {
         const std::string state = Save::GetString(payload, "state", "?");
         VeltoSdkLog::Verbose("cloud sync state=" + state + " error=" + Save::GetString(payload, "errorCode", ""));
         if (IsRestoreOutcome(state)) host.cloudRestoreDue = false;
       }},
      {SdkEvents::SdkLog, logOnly},
      {SdkEvents::TermsAccepted, logOnly},
      {SdkEvents::PaymentUiStateChanged, logOnly},
      {SdkEvents::TermsRequired, logOnly},
      {SdkEvents::LoginStateChanged, logOnly},
  };
  const auto handler = handlers.find(eventName);
  if (handler == handlers.end()) return;
  // A root that is not an object makes every reader give its fallback.
  handler->second(*this, eventName, Save::ParseObject(payloadJson).value_or(Json()));
}

// A block that a retry may clear must not leave the player on a screen with nothing to do. One that arrives
// while an attempt or a rebuild runs was sent for an attempt that is gone, and the running one answers anew.
void VeltoSdkBootstrap::HandleBlocked(const Json& payload) {
  VeltoSdkBridge::SetReady(false);
  const bool retryable = Save::GetBool(payload, "retryable", false);
  VeltoSdkLog::Warn("bootstrap blocked: code=" + Save::GetString(payload, "errorCode", "UNKNOWN") +
                    " retryable=" + Flag(retryable));
  if (retryable && !booting) VeltoSdkHostErrorPanel::Show(VeltoSdkTexts::SdkStartupFailed, &VeltoSdkBootstrap::RetryBoot);
}

void VeltoSdkBootstrap::HandleReady(const Json& payload) {
  VeltoSdkBridge::SetReady(true);
  VeltoSdkLogoutService::ResetState();
  VeltoSdkHostErrorPanel::Hide();
  const std::string account = VeltoSdkBridge::GetUserId();
  VeltoSdkLog::Info("bootstrap ready: account=" + VeltoSdkLog::Hash8(account) +
                    " isNewUser=" + Flag(Save::GetBool(payload, "isNewUser", false)));
  const bool switched = !readyAccountId.empty() && account != readyAccountId;
  // A purchase the previous account left running would otherwise refuse every purchase of this one.
  if (switched) VeltoSdkPurchaseService::ResetSessionState();
  readyAccountId = account;
  const bool gameRunning = Save::IsGameManagerReady();
  // The library's restore refuses a save owned by another account; the preparation archives that save, so the
  // retry announced with this Ready can land before the game starts. A save refused for another reason (a
  // damaged one) is only mended by the game's own start, which the retry then finds.
  const bool restoreAwaitsPreparation = Save::GetBool(payload, "cloudRestoreFollows", false) && !account.empty() &&
                                        VeltoSdkAccountArchive::ActiveSaveOwnedByAnother(account);
  bool prepared = VeltoSdkAccountArchive::PrepareForAccount(account);
  // An account that signs in while the game runs finds the data store reset to defaults; stamping it now
  // keeps the next account's writes from landing in a document nobody owns.
  if (prepared && Save::IsGameManagerReady()) prepared = VeltoSdkAccountArchive::OnGameDataInitialized();
  if (!prepared && !account.empty() && VeltoSdkAccountArchive::ActiveSaveOwnedByAnother(account)) {
    // The previous account's save could not be archived and is still the active one: playing on would mix
    // the two accounts, so the start waits for Retry (with the disk back) and the save stays as it is.
    VeltoSdkLog::Error("start blocked: the previous account's save could not be archived");
    VeltoSdkBridge::SetReady(false);
    FailBoot(VeltoSdkTexts::SdkStartupFailed);
    return;
  }
  if (!prepared) VeltoSdkLog::Error("account preparation incomplete; continuing with current save");
  VeltoSdkWallet::RefreshGameState(false);
  VeltoSdkWallet::RaiseWalletChanged();
  VeltoSdkStoreConfig::EnsureFresh("ready");
  if (Save::IsGameManagerReady()) {
    VeltoSdkGiftCodeService::RecoverPendingReceipts();
  } else {
    StartRoutine(RecoverReceiptsWhenLoaded(VeltoSdkBridge::SessionGeneration()));
  }
  // The game on screen still holds the previous account's board, level and pages; a rebuild still running for
  // an earlier Ready would load its game over this one's save. The game starts only once the awaited cloud
  // restore has answered: started earlier, it would seed a new player over which the restore then lands, and
  // the account would be seen on a fresh game meanwhile.
  StartGameWhenReady(rebuilding || (switched && gameRunning), restoreAwaitsPreparation);
}

void VeltoSdkBootstrap::StartGameWhenReady(bool rebuild, bool awaitRestore) {
  if (readyFinish != 0) StopRoutine(readyFinish);
  readyFinish = 0;
  rebuilding = rebuild;
  cloudRestoreDue = awaitRestore;
  if (!rebuild && !awaitRestore) return RaiseReady();
  readyFinish = StartRoutine(FinishReadyRoutine(rebuild));
}

void VeltoSdkBootstrap::RaiseReady() {
  try {
    Ready.Invoke();
  } catch (const std::exception& error) {
    VeltoSdkLog::Error(std::string("host ready handler failed: ") + error.what());
  } catch (...) {
    VeltoSdkLog::Error("host ready handler failed: unknown error");
  }
}

engine::Routine VeltoSdkBootstrap::FinishReadyRoutine(bool rebuild) {
  if (rebuild) {
    VeltoSdkLog::Info("rebuilding the game for the signed-in account");
    booting = true;
    SuspendGame();
    ReleaseGame();
    co_await engine::NextFrame{};
  }
  co_await AwaitCloudRestore();
  if (rebuild) {
    co_await ReloadFirstScene();
    booting = false;
  }
  rebuilding = false;
  readyFinish = 0;
  RaiseReady();
}

engine::Routine VeltoSdkBootstrap::AwaitCloudRestore() {
  const engine::WorkDeadline deadline(CloudRestoreWaitSeconds);
  while (cloudRestoreDue && !deadline.Passed()) co_await engine::NextFrame{};
  if (!cloudRestoreDue) co_return;
  cloudRestoreDue = false;
  VeltoSdkLog::Warn("cloud restore still unanswered after " + Seconds(CloudRestoreWaitSeconds) +
                    "s; the game starts on the local save");
}

engine::Routine VeltoSdkBootstrap::ReloadFirstScene() {
  SceneLoadWatch watch;
  if (engine::SceneManager::LoadScene(0)) co_await engine::WaitUntil([loaded = watch.loaded] { return *loaded; });
}

engine::Routine VeltoSdkBootstrap::RecoverReceiptsWhenLoaded(std::int32_t generation) {
  const double deadline = engine::Time::RealtimeSinceStartup() + ReceiptRecoveryWaitSeconds;
  while (!Save::IsGameManagerReady() && engine::Time::RealtimeSinceStartup() < deadline) {
    co_await engine::NextFrame{};
  }
  if (VeltoSdkBridge::SessionGeneration() != generation || !VeltoSdkBridge::IsReady()) co_return;
  if (Save::IsGameManagerReady()) {
    VeltoSdkGiftCodeService::RecoverPendingReceipts();
  } else {
    VeltoSdkLog::Warn("pending receipt recovery skipped: save manager not ready within wait window");
  }
}

void VeltoSdkBootstrap::OnApplicationPause(bool paused) {
  if (paused) {
    VeltoSdkBridge::ForwardPause();
    VeltoSdkBridge::ForwardStop();
  } else {
    VeltoSdkBridge::ForwardResume();
    VeltoSdkStoreConfig::EnsureFresh("resume");
  }
}

void VeltoSdkBootstrap::OnApplicationQuit() {
  VeltoSdkBridge::ForwardPause();
  VeltoSdkBridge::ForwardStop();
  VeltoSdkBridge::ForwardDestroy();
}

void VeltoSdkBootstrap::OnDestroy() {
  if (!registered) return;
  const ReadGuard untaken{std::exchange(earlyConfigRead, nullptr)};  // a read no boot took is dropped
  VeltoSdkBridge::EventReceived.Unsubscribe(sdkEventToken);
  VeltoSdkWallet::CurrencyGranted.Unsubscribe(currencyToken);
  sdkEventToken = 0;
  currencyToken = 0;
  VeltoSdkPurchaseService::Shutdown();
  VeltoSdkGiftCodeService::Shutdown();
  registered = false;
  if (instance == this) instance = nullptr;
}

void VeltoSdkBootstrap::SuspendGameForLogout() {
  VeltoSdkBridge::SetReady(false);
  SuspendGame();
}

void VeltoSdkBootstrap::SuspendGame() {
  for (const auto& root : engine::SceneManager::Active().Roots()) root->SetActive(false);
  engine::TweenManager::KillAll(false);
  GameSingletons::StopTimers();
}

void VeltoSdkBootstrap::RebuildAfterLogout() {
  VeltoSdkBootstrap& host = EnsureInstance();
  host.StopAllRoutines();
  host.readyFinish = 0;
  host.rebuilding = false;
  host.cloudRestoreDue = false;
  host.booting = true;
  host.readyAccountId.clear();
  VeltoSdkAccountArchive::ResetSessionState();
  VeltoSdkBridge::BeginSession();
  VeltoSdkBridge::DetachEventPump();
  VeltoSdkPurchaseService::Shutdown();
  VeltoSdkGiftCodeService::Shutdown();
  VeltoSdkGiftCodeService::ResetSessionState();
  SuspendGameForLogout();
  VeltoSdkHostErrorPanel::Hide();
  host.StartRoutine(host.RebuildRoutine());
}

void VeltoSdkBootstrap::ReleaseGameForRebuild() {
  ReleaseGame();
  VeltoSdkIconRegistry::Clear();
  VeltoSdkStoreConfig::ResetInMemory();
}

void VeltoSdkBootstrap::ReleaseGame() {
  GameSingletons::ReleaseForRebuild();
  Save::ClearCachedManager();
}

engine::Routine VeltoSdkBootstrap::RebuildRoutine() {
  VeltoSdkLog::Info("rebuilding login in process after logout");
  ReleaseGameForRebuild();
  co_await engine::NextFrame{};

  co_await ReloadFirstScene();

  VeltoSdkBridge::ResetForColdStart();
  VeltoSdkBridge::AttachEventPump();
  VeltoSdkPurchaseService::Initialize();
  VeltoSdkGiftCodeService::Initialize();
  // Subscribed again behind the services, as at creation.
  SubscribeSdkEvents();
  VeltoSdkStoreConfig::Initialize();
  co_await BootRoutine();
}

}  // namespace Brambly::Sdk
