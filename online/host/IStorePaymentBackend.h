#pragma once

#include <cstdint>
#include <string>

namespace Brambly::Sdk {

// What the game's payment entry point (StorePayments) forwards to.
class IStorePaymentBackend {
 public:
  virtual ~IStorePaymentBackend() = default;
  // displayedPrice and productType come from the game's old payment calls; a backend may ignore them.
  virtual void Purchase(const std::string& productId, double displayedPrice, std::int32_t productType) = 0;
  virtual void Restore(const std::string& productId) = 0;
};

}  // namespace Brambly::Sdk
