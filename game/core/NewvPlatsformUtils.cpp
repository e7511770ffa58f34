/*
 * Forwards each working call to one outside service and keeps no state of its own. The calls
 * return nothing, so a caller learns nothing here about the outcome of a purchase or a restore.
 */
#include "game/core/NewvPlatsformUtils.h"

#include "engine/core/Log.h"
#include "engine/platform/AppContext.h"
#include "engine/platform/Browser.h"
#include "game/ui/GameToast.h"
#include "online/host/StorePayments.h"

using Brambly::Sdk::StorePayments;

void NewvPlatsformUtils::OnBuyGoogs(const std::string& _id, double _price, std::int32_t _product) {
  StorePayments::Purchase(_id, _price, _product);
}

// Subscriptions take the same path as one-off goods; the arguments alone tell the two apart.
void NewvPlatsformUtils::OnBuySubscribe(const std::string& _id, double _price, std::int32_t _product) {
  StorePayments::Purchase(_id, _price, _product);
}

void NewvPlatsformUtils::OnRestoreIAP(const std::string& _id) { StorePayments::Restore(_id); }

// The package id becomes the value of the `id=` that ends the prefix. Needs a current app context.
std::string NewvPlatsformUtils::StorePageUrl() {
  return StorePagePrefix + engine::AppContext::Current()->PackageId();
}

void NewvPlatsformUtils::OnGoAppStore() {
  const std::string url = StorePageUrl();
  // A failed open is logged and not reported to the caller.
  if (!engine::Browser::Open(url)) engine::Log::Warning("[UI] Could not open the store page " + url);
}

void NewvPlatsformUtils::OnShowToast() { GameToast::Show(TestToastText); }

// Hooks without effect on this platform.
void NewvPlatsformUtils::OnNativeShare(const std::string&, const void*) {}
void NewvPlatsformUtils::OnStarAppraise() {}
void NewvPlatsformUtils::OnShowRanking() {}
void NewvPlatsformUtils::OnUploadGameCenter(const std::string&, int) {}
void NewvPlatsformUtils::OnDetectionSubscribe(const std::string&) {}
void NewvPlatsformUtils::OnShock(float) {}
void NewvPlatsformUtils::OnTDEvent(const std::string&) {}
void NewvPlatsformUtils::OnTDLevel(int) {}
void NewvPlatsformUtils::OnTDCustomEvent(const std::string&, const std::string&) {}
