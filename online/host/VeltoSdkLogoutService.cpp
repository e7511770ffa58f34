#include "online/host/VeltoSdkLogoutService.h"

#include <exception>
#include <memory>
#include <utility>

#include "engine/core/WorkDeadline.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkBootstrap.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkCloud.h"
#include "online/host/VeltoSdkGiftCodeService.h"
#include "online/host/VeltoSdkIconRegistry.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkStoreConfig.h"
#include "online/host/VeltoSdkTexts.h"
#include "online/host/VeltoSdkToast.h"
#include "online/host/VeltoSdkWallet.h"

namespace Brambly::Sdk {

namespace {

const char* Flag(bool value) { return value ? "True" : "False"; }

bool SyncedWithCloud() { return VeltoSdkCloud::LocalSyncState() == VeltoSdkCloud::SyncState::Synced; }

// The SDK's answers about uploads from its creation until it is destroyed with the routine that holds it.
class UploadWatch {
 public:
  UploadWatch() {
    token = VeltoSdkBridge::EventReceived.Subscribe(
        [answers = answers](const std::string& name, const std::string& payload) {
          if (name == "CloudSyncStateChanged") Note(*answers, payload);
        });
  }
  ~UploadWatch() { VeltoSdkBridge::EventReceived.Unsubscribe(token); }
  UploadWatch(const UploadWatch&) = delete;
  UploadWatch& operator=(const UploadWatch&) = delete;

  // The SDK refused an upload, or stored one and the cloud now holds the local save. An upload stored from an
  // older snapshot (one that was running before the request) leaves the wait open for the one asked for.
  bool Settled() {
    if (answers->refused) return true;
    return std::exchange(answers->stored, false) && SyncedWithCloud();
  }

 private:
  struct Answers {
    bool stored = false;
    bool refused = false;
  };
  static void Note(Answers& answers, const std::string& payload) {
    using Save = VeltoSdkSaveData;
    const std::string state = Save::GetString(Save::ParseObject(payload).value_or(Save::Json()), "state", "");
    if (state == "uploaded" || state == "up_to_date") answers.stored = true;
    if (state == "upload_failed" || state == "upload_skipped") answers.refused = true;
  }
  std::shared_ptr<Answers> answers = std::make_shared<Answers>();
  engine::Event<const std::string&, const std::string&>::Token token = 0;
};

}  // namespace

void VeltoSdkLogoutService::SetBusy(bool value) {
  if (busy == value) return;
  busy = value;
  try {
    BusyChanged.Invoke(value);
  } catch (const std::exception& error) {
    VeltoSdkLog::Error(std::string("logout busy handler failed: ") + error.what());
  } catch (...) {
    VeltoSdkLog::Error("logout busy handler failed: unknown error");
  }
}

void VeltoSdkLogoutService::ResetState() {
  ++request;
  SetBusy(false);
}

void VeltoSdkLogoutService::RequestLogout() {
  if (busy || !VeltoSdkBridge::IsDeviceRuntime()) return;
  SetBusy(true);
  ++request;
  const std::string account = VeltoSdkBridge::GetUserId();
  VeltoSdkLog::Info(std::string("logout requested: signedIn=") + Flag(VeltoSdkBridge::IsSignedIn()) +
                    " account=" + VeltoSdkLog::Hash8(account));
  VeltoSdkBootstrap* host = VeltoSdkBootstrap::Instance();
  if (host && VeltoSdkCloud::LocalSyncState() == VeltoSdkCloud::SyncState::Behind) {
    VeltoSdkLog::Info("logout waits for the cloud upload of the local save");
    host->StartRoutine(AwaitUpload(account, request));
    return;
  }
  SignOut(account);
}

engine::Routine VeltoSdkLogoutService::AwaitUpload(std::string account, std::uint64_t asked) {
  UploadWatch watch;
  VeltoSdkCloud::SaveNow("sign_out");
  // The answer comes from the SDK's own threads, which headless frames run far ahead of.
  const engine::WorkDeadline deadline(UploadWaitSeconds);
  while (!watch.Settled() && !deadline.Passed()) co_await engine::NextFrame{};
  if (asked != request) co_return;  // an account became ready meanwhile, and its sign-in ended this request
  if (VeltoSdkBridge::GetUserId() != account) {
    VeltoSdkLog::Warn("logout dropped: the account changed while its upload was awaited");
    SetBusy(false);
    co_return;
  }
  SignOut(account);
}

void VeltoSdkLogoutService::SignOut(const std::string& account) {
  // Asked before the sign-out, after which the SDK holds no cloud save for anyone.
  const bool synced = SyncedWithCloud();
  if (VeltoSdkBridge::SignOut()) {
    if (TearDownAccount(account, synced)) return;
  } else if (VeltoSdkBridge::IsSignedIn()) {
    SetBusy(false);
    VeltoSdkToast::Account(VeltoSdkTexts::SignOutFailed);
    VeltoSdkLog::Warn("sign out failed; keeping current account and host data");
    return;
  } else {
    VeltoSdkLog::Warn("sign out returned false but session is gone; rebuilding login");
  }
  // Busy clears when the next account is ready.
  VeltoSdkBootstrap::RebuildAfterLogout();
}

bool VeltoSdkLogoutService::TearDownAccount(const std::string& account, bool synced) {
  if (!synced) VeltoSdkLog::Info("logout keeps the save with the account: the cloud does not hold it");
  const bool archived = VeltoSdkAccountArchive::ArchiveFacts(account, !synced);
  VeltoSdkBootstrap::SuspendGameForLogout();
  // Without its archive entry on the disk the save is the account's only copy: it stays the active save,
  // owned by the account, and the next sign-in archives it before anything else is loaded.
  if (archived) {
    VeltoSdkWallet::ClearAccountData();
  } else {
    VeltoSdkLog::Error("logout could not archive the account's data; its save stays on the device");
  }
  VeltoSdkIconRegistry::Clear();
  VeltoSdkStoreConfig::ResetInMemory();
  VeltoSdkPurchaseService::Shutdown();
  VeltoSdkGiftCodeService::Shutdown();
  VeltoSdkGiftCodeService::ResetSessionState();
  VeltoSdkBridge::DetachEventPump();
  if (!VeltoSdkBridge::RestartApplication()) return false;
  // Busy stays set until the process is replaced.
  VeltoSdkLog::Info("logout done; application restart scheduled");
  return true;
}

}  // namespace Brambly::Sdk
