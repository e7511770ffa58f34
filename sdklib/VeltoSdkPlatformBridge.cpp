#include "sdklib/VeltoSdkPlatformBridge.h"

#include "engine/platform/InteropRegistry.h"
#include "sdklib/LocalSdk.h"
#include "sdklib/PurchasePanel.h"

namespace velto_local {

namespace {

using engine::InteropArgs;
using engine::InteropValue;

std::string Text(const InteropValue& value) { return value.AsOptionalString().value_or(""); }

InteropValue OptionalText(const std::optional<std::string>& text) { return text ? InteropValue(*text) : InteropValue(); }

}  // namespace

VeltoSdkPlatformBridge::VeltoSdkPlatformBridge() : InteropObject(ClassName), sdk(std::make_shared<LocalSdk>()) {
  DefineSession();
  DefineBilling();
  DefineCloud();
  DefineServices();
}

VeltoSdkPlatformBridge::~VeltoSdkPlatformBridge() { sdk->Close(); }

void VeltoSdkPlatformBridge::DefineSession() {
  auto* s = sdk.get();
  Define("attachHost", 1, [s](InteropArgs a) {
    s->AttachHost(a[0].AsObject());
    return InteropValue();
  });
  Define("initialize", 2, [s](InteropArgs a) {
    s->Initialize(a[0].AsObject(), Text(a[1]));
    return InteropValue();
  });
  Define("installBuiltinUi", 0, [s](InteropArgs) { return InteropValue(s->InstallBuiltinUi()); });
  Define("bootstrap", 0, [s](InteropArgs) {
    s->Bootstrap();
    return InteropValue();
  });
  Define("loginInteractive", 0, [s](InteropArgs) {
    s->LoginInteractive();
    return InteropValue();
  });
  Define("acceptLegalDocuments", 0, [s](InteropArgs) {
    s->AcceptLegalDocuments();
    return InteropValue();
  });
  Define("isSignedIn", 0, [s](InteropArgs) { return InteropValue(s->IsSignedIn()); });
  Define("getUserId", 0, [s](InteropArgs) { return InteropValue(s->UserId()); });
  Define("getDisplayName", 0, [s](InteropArgs) { return InteropValue(s->DisplayName()); });
  Define("signOut", 0, [s](InteropArgs) { return InteropValue(s->SignOut()); });
  Define("signOutAndRestart", 0, [s](InteropArgs) { return InteropValue(s->SignOutAndRestart()); });
  Define("restartApplication", 0, [s](InteropArgs) { return InteropValue(s->RestartApplication()); });
  Define("requestBootstrapExit", 1, [s](InteropArgs a) {
    s->RequestBootstrapExit(Text(a[0]));
    return InteropValue();
  });
  Define("onHostResume", 0, [s](InteropArgs) {
    s->OnHostResume();
    return InteropValue();
  });
  Define("onHostPause", 0, [s](InteropArgs) {
    s->OnHostPause();
    return InteropValue();
  });
  Define("onHostStop", 0, [s](InteropArgs) {
    s->OnHostStop();
    return InteropValue();
  });
  Define("onHostDestroy", 0, [s](InteropArgs) {
    s->OnHostDestroy();
    return InteropValue();
  });
}

void VeltoSdkPlatformBridge::DefineBilling() {
  auto* s = sdk.get();
  Define("canUsePayments", 0, [s](InteropArgs) { return InteropValue(s->CanUsePayments()); });
  Define("startPurchase", 1, [s](InteropArgs a) {
    s->StartPurchase(Text(a[0]));
    return InteropValue();
  });
  Define("startConsumablePurchase", 2,
         [s](InteropArgs a) { return InteropValue(s->StartConsumablePurchase(Text(a[0]), Text(a[1]))); });
  Define("registerConsumableProducts", 1, [s](InteropArgs a) {
    s->RegisterConsumableProducts(Text(a[0]));
    return InteropValue();
  });
  Define("getLocalizedProductPrice", 1, [s](InteropArgs a) { return OptionalText(s->LocalizedPrice(Text(a[0]))); });
  Define("finishPurchase", 2, [s](InteropArgs a) {
    s->FinishPurchase(Text(a[0]), a[1].AsBool());
    return InteropValue();
  });
}

void VeltoSdkPlatformBridge::DefineCloud() {
  auto* s = sdk.get();
  Define("setSnapshotProvider", 1, [s](InteropArgs a) {
    s->SetSnapshotProvider(a[0].AsObject());
    return InteropValue();
  });
  Define("markCloudDirty", 1, [s](InteropArgs a) {
    s->MarkCloudDirty(Text(a[0]));
    return InteropValue();
  });
  Define("saveCloudNow", 1, [s](InteropArgs a) {
    s->SaveCloudNow(Text(a[0]));
    return InteropValue();
  });
  Define("checkpointCloudLocal", 0, [s](InteropArgs) { return InteropValue(s->CheckpointCloudLocal()); });
  Define("getCachedRemoteSnapshot", 0, [s](InteropArgs) { return OptionalText(s->CachedRemoteSnapshot()); });
}

void VeltoSdkPlatformBridge::DefineServices() {
  auto* s = sdk.get();
  Define("redeemCode", 1, [s](InteropArgs a) {
    s->RedeemCode(Text(a[0]));
    return InteropValue();
  });
  Define("requestStoreCatalog", 2, [s](InteropArgs a) {
    s->RequestStoreCatalog(Text(a[0]), a[1].AsObject());
    return InteropValue();
  });
  Define("trackEvent", 2, [s](InteropArgs a) {
    s->TrackEvent(Text(a[0]), Text(a[1]));
    return InteropValue();
  });
  Define("flushTelemetry", 0, [s](InteropArgs) {
    s->FlushTelemetry();
    return InteropValue();
  });
}

void RegisterPlatformBridge() {
  engine::InteropRegistry::Register(VeltoSdkPlatformBridge::ClassName,
                                    [] { return std::make_shared<VeltoSdkPlatformBridge>(); });
  LocalSdk::SetBuiltinUiFactory([] { return PurchasePanel::Create(); });
}

}  // namespace velto_local
