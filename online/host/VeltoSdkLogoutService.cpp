#include "online/host/VeltoSdkLogoutService.h"

#include <exception>

#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkBootstrap.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkGiftCodeService.h"
#include "online/host/VeltoSdkIconRegistry.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkStoreConfig.h"
#include "online/host/VeltoSdkTexts.h"
#include "online/host/VeltoSdkToast.h"
#include "online/host/VeltoSdkWallet.h"

namespace Brambly::Sdk {

namespace {

const char* Flag(bool value) { return value ? "True" : "False"; }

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

void VeltoSdkLogoutService::RequestLogout() {
  if (busy || !VeltoSdkBridge::IsDeviceRuntime()) return;
  SetBusy(true);
  const std::string account = VeltoSdkBridge::GetUserId();
  VeltoSdkLog::Info(std::string("logout requested: signedIn=") + Flag(VeltoSdkBridge::IsSignedIn()) +
                    " account=" + VeltoSdkLog::Hash8(account));
  if (VeltoSdkBridge::SignOut()) {
    if (TearDownAccount(account)) return;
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

bool VeltoSdkLogoutService::TearDownAccount(const std::string& account) {
  VeltoSdkAccountArchive::ArchiveFacts(account);
  VeltoSdkBootstrap::SuspendGameForLogout();
  VeltoSdkWallet::ClearAccountData();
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
