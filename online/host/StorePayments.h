#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "online/host/IStorePaymentBackend.h"

namespace Brambly::Sdk {

// The game's payment entry point (buy buttons outside the shop, the settings page's restore button). It only
// forwards to its backend, which the host object sets at creation; without one it tells the player so.
class StorePayments {
 public:
  static constexpr const char* NotConnectedText = "Payment service is not connected.";

  static std::shared_ptr<IStorePaymentBackend> Backend() { return backend; }
  static void SetBackend(std::shared_ptr<IStorePaymentBackend> value) { backend = std::move(value); }

  static void Purchase(const std::string& productId, double displayedPrice, std::int32_t productType);
  static void Restore(const std::string& productId);

 private:
  static void ShowNotConnected();

  static inline std::shared_ptr<IStorePaymentBackend> backend;
};

}  // namespace Brambly::Sdk
