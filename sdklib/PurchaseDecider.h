#pragma once
#include <functional>
#include <string>

namespace velto_local {

// Asks the player whether to pay for one purchase. The headless decider pays at once, leaving the outcome to
// the configuration; the window's decider shows the built-in pay / cancel panel.
class PurchaseDecider {
 public:
  struct Request {
    std::string orderId;
    std::string productId;
    std::string priceText;  // "$0.99", "" when the catalog gives none
    std::string title;      // the product's "title" in the catalog ("300 Diamonds"), "" when it has none
  };
  // Called exactly once per request, on any thread: true when the player paid, false when they declined.
  using Decided = std::function<void(bool paid)>;

  virtual ~PurchaseDecider() = default;
  virtual void Decide(const Request& request, Decided decided) = 0;
};

}  // namespace velto_local
