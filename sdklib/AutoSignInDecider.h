#pragma once
#include "sdklib/SignInDecider.h"

namespace velto_local {

// Headless: a signed-out device starts a new guest at once, so runs without a window never wait on a choice.
class AutoSignInDecider : public SignInDecider {
 public:
  void Decide(const Request& request, Decided decided) override {
    (void)request;
    decided(std::nullopt);
  }
};

}  // namespace velto_local
