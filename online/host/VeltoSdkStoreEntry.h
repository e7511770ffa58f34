#pragma once

#include <string>
#include <vector>

#include "online/host/VeltoSdkRewards.h"

namespace Brambly::Sdk {

// One in-app product of the store catalog, as the validator read it.
class VeltoSdkStoreEntry {
 public:
  std::string ProductId;  // non-empty, unique within its catalog (case-sensitive)
  std::string PriceUsd;   // price text as the catalog writes it; never parsed
  std::vector<VeltoRewardItem> Rewards;  // what one purchase grants; never empty in an accepted catalog
  std::string IconKey;    // icon registry key, "" when the catalog gives none
  bool Enabled = true;    // whether the product may be sold
};

}  // namespace Brambly::Sdk
