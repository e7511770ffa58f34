#pragma once

#include "online/host/IStorePaymentBackend.h"

namespace Brambly::Sdk {

// The payment backend of the online-services host: buys catalog products through the purchase service.
// Restores are not needed, as the SDK's order engine redelivers unfinished consumable orders by itself.
class VeltoSdkStoreBackend : public IStorePaymentBackend {
 public:
  // Starts a purchase when the catalog lists the product and it is enabled; price and type are not used.
  void Purchase(const std::string& productId, double displayedPrice, std::int32_t productType) override;
  void Restore(const std::string& productId) override;
};

}  // namespace Brambly::Sdk
