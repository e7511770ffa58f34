/*
 * Answers a purchase request by looking the product up in the store catalog and handing it on, or
 * with a log line and a toast when it may not be sold.
 */
#include "online/host/VeltoSdkStoreBackend.h"

#include <optional>

#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkStoreConfig.h"
#include "online/host/VeltoSdkTexts.h"
#include "online/host/VeltoSdkToast.h"

namespace Brambly::Sdk {

void VeltoSdkStoreBackend::Purchase(const std::string& productId, double, std::int32_t) {
  std::optional<VeltoSdkStoreEntry> entry;
  if (VeltoSdkStoreConfig::TryGetEntry(productId, entry)) {
    // The pointer leads to this call's own copy of the entry, so a catalog refill during the call
    // cannot change it.
    VeltoSdkPurchaseService::BeginPurchase(&*entry);
    return;
  }
  VeltoSdkLog::Warn("legacy purchase rejected: product not in store config: " + productId);
  VeltoSdkToast::Payment(VeltoSdkTexts::PaymentCannotStart);
}

void VeltoSdkStoreBackend::Restore(const std::string&) {
  VeltoSdkLog::Info("restore request ignored: consumable products are recovered by the sdk order engine");
}

}  // namespace Brambly::Sdk
