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

void VeltoSdkPlatformBridge::Procedure(const char* name, int arity, std::function<void(InteropArgs)> body) {
  Define(name, arity, [body = std::move(body)](InteropArgs args) {
    body(args);
    return InteropValue();
  });
}

void VeltoSdkPlatformBridge::DefineSession() {
  auto* s = sdk.get();
  Procedure("attachHost", 1, [s](InteropArgs a) { s->AttachHost(a[0].AsObject()); });
  Procedure("initialize", 2, [s](InteropArgs a) { s->Initialize(a[0].AsObject(), Text(a[1])); });
  Define("installBuiltinUi", 0, [s](InteropArgs) { return InteropValue(s->InstallBuiltinUi()); });
  Procedure("bootstrap", 0, [s](InteropArgs) { s->Bootstrap(); });
  Procedure("loginInteractive", 0, [s](InteropArgs) { s->LoginInteractive(); });
  Procedure("acceptLegalDocuments", 0, [s](InteropArgs) { s->AcceptLegalDocuments(); });
  Define("isSignedIn", 0, [s](InteropArgs) { return InteropValue(s->IsSignedIn()); });
  Define("getUserId", 0, [s](InteropArgs) { return InteropValue(s->UserId()); });
  Define("getDisplayName", 0, [s](InteropArgs) { return InteropValue(s->DisplayName()); });
  Define("signOut", 0, [s](InteropArgs) { return InteropValue(s->SignOut()); });
  Define("signOutAndRestart", 0, [s](InteropArgs) { return InteropValue(s->SignOutAndRestart()); });
  Define("restartApplication", 0, [s](InteropArgs) { return InteropValue(s->RestartApplication()); });
  Procedure("requestBootstrapExit", 1, [s](InteropArgs a) { s->RequestBootstrapExit(Text(a[0])); });
  Procedure("onHostResume", 0, [s](InteropArgs) { s->OnHostResume(); });
  Procedure("onHostPause", 0, [s](InteropArgs) { s->OnHostPause(); });
  Procedure("onHostStop", 0, [s](InteropArgs) { s->OnHostStop(); });
  Procedure("onHostDestroy", 0, [s](InteropArgs) { s->OnHostDestroy(); });
}

void VeltoSdkPlatformBridge::DefineBilling() {
  auto* s = sdk.get();
  Define("canUsePayments", 0, [s](InteropArgs) { return InteropValue(s->CanUsePayments()); });
  Procedure("startPurchase", 1, [s](InteropArgs a) { s->StartPurchase(Text(a[0])); });
  Define("startConsumablePurchase", 2,
         [s](InteropArgs a) { return InteropValue(s->StartConsumablePurchase(Text(a[0]), Text(a[1]))); });
  Procedure("registerConsumableProducts", 1, [s](InteropArgs a) { s->RegisterConsumableProducts(Text(a[0])); });
  Define("getLocalizedProductPrice", 1, [s](InteropArgs a) { return OptionalText(s->LocalizedPrice(Text(a[0]))); });
  Procedure("finishPurchase", 2, [s](InteropArgs a) { s->FinishPurchase(Text(a[0]), a[1].AsBool()); });
}

void VeltoSdkPlatformBridge::DefineCloud() {
  auto* s = sdk.get();
  Procedure("setSnapshotProvider", 1, [s](InteropArgs a) { s->SetSnapshotProvider(a[0].AsObject()); });
  Procedure("markCloudDirty", 1, [s](InteropArgs a) { s->MarkCloudDirty(Text(a[0])); });
  Procedure("saveCloudNow", 1, [s](InteropArgs a) { s->SaveCloudNow(Text(a[0])); });
  Define("checkpointCloudLocal", 0, [s](InteropArgs) { return InteropValue(s->CheckpointCloudLocal()); });
  Define("getCachedRemoteSnapshot", 0, [s](InteropArgs) { return OptionalText(s->CachedRemoteSnapshot()); });
}

void VeltoSdkPlatformBridge::DefineServices() {
  auto* s = sdk.get();
  Procedure("redeemCode", 1, [s](InteropArgs a) { s->RedeemCode(Text(a[0])); });
  Procedure("acknowledgeRedemption", 1, [s](InteropArgs a) { s->AcknowledgeRedemption(Text(a[0])); });
  Procedure("requestStoreCatalog", 2, [s](InteropArgs a) { s->RequestStoreCatalog(Text(a[0]), a[1].AsObject()); });
  Procedure("trackEvent", 2, [s](InteropArgs a) { s->TrackEvent(Text(a[0]), Text(a[1])); });
  Procedure("flushTelemetry", 0, [s](InteropArgs) { s->FlushTelemetry(); });
}

void RegisterPlatformBridge() {
  engine::InteropRegistry::Register(VeltoSdkPlatformBridge::ClassName,
                                    [] { return std::make_shared<VeltoSdkPlatformBridge>(); });
  LocalSdk::SetBuiltinUiFactory([] { return PurchasePanel::Create(); });
}

}  // namespace velto_local
