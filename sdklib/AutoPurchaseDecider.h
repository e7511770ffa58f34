#pragma once
#include "sdklib/PurchaseDecider.h"

namespace velto_local {

// Headless: every purchase is paid at once, so the configured outcome alone decides what follows.
class AutoPurchaseDecider : public PurchaseDecider {
 public:
  void Decide(const Request& request, Decided decided) override {
    (void)request;
    decided(true);
  }
};

}  // namespace velto_local
