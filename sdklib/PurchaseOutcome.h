#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace velto_local {

// What the payment provider does with a purchase that the player paid for (or declined).
enum class PurchaseOutcome { Approve, Cancel, Pending, Fail };

// "approve", "cancel", "pending", "fail".
inline const char* PurchaseOutcomeName(PurchaseOutcome outcome) {
  switch (outcome) {
    case PurchaseOutcome::Approve: return "approve";
    case PurchaseOutcome::Cancel: return "cancel";
    case PurchaseOutcome::Pending: return "pending";
    case PurchaseOutcome::Fail: return "fail";
  }
  return "approve";
}

inline std::optional<PurchaseOutcome> ParsePurchaseOutcome(std::string_view name) {
  for (const auto outcome :
       {PurchaseOutcome::Approve, PurchaseOutcome::Cancel, PurchaseOutcome::Pending, PurchaseOutcome::Fail}) {
    if (name == PurchaseOutcomeName(outcome)) return outcome;
  }
  return std::nullopt;
}

}  // namespace velto_local
