/*
 * Passes purchase and restore calls to the backend if one is set, and otherwise only shows the
 * player a notice.
 */
#include "online/host/StorePayments.h"

#include "game/ui/GameToast.h"

namespace Brambly::Sdk {

void StorePayments::ShowNotConnected() { GameToast::Show(NotConnectedText); }

void StorePayments::Purchase(const std::string& productId, double displayedPrice, std::int32_t productType) {
  // Tested on each call, so a backend set later takes effect from the next call.
  if (!backend) {
    ShowNotConnected();
    return;
  }
  backend->Purchase(productId, displayedPrice, productType);
}

void StorePayments::Restore(const std::string& productId) {
  if (!backend) {
    ShowNotConnected();
    return;
  }
  backend->Restore(productId);
}

}  // namespace Brambly::Sdk
