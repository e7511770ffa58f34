#pragma once
#include <cstdint>
#include <string>

namespace Brambly::Sdk {

// One row of the reward item table: which item exists and where it is delivered.
struct VeltoRewardEntry {
  std::int32_t ItemId = 0;
  std::string DisplayName;
  std::string DeliverySlot;  // "wallet": added to the diamond balance
  bool Displayable = false;  // may be named to the player
  bool Entitlement = false;
  std::string IconKey;
};

}  // namespace Brambly::Sdk
