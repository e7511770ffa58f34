/*
 * Turns damage to local data into a toast and remembers it in one flag, so that the next applied
 * snapshot announces the restore once.
 */
#include "online/host/VeltoSdkRecoveryNotice.h"

#include "engine/platform/PreferenceStore.h"
#include "online/host/VeltoSdkTexts.h"
#include "online/host/VeltoSdkToast.h"

namespace Brambly::Sdk {

void VeltoSdkRecoveryNotice::CheckLocalStore() {
  if (engine::PreferenceStore::Instance().TakeKeptAside()) LocalDamage();
}

void VeltoSdkRecoveryNotice::LocalSaveKeptAside() { LocalDamage(); }

void VeltoSdkRecoveryNotice::LocalDamage() {
  restorePending = true;
  VeltoSdkToast::Recovery(VeltoSdkTexts::LocalDataKeptAside);
}

void VeltoSdkRecoveryNotice::SnapshotApplied() {
  // This check can set the flag itself, so one call may show both toasts.
  CheckLocalStore();
  if (!restorePending) return;
  restorePending = false;
  VeltoSdkToast::Recovery(VeltoSdkTexts::ProgressRestored);
}

}  // namespace Brambly::Sdk
