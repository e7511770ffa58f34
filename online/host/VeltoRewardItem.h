#pragma once
#include <cstdint>
#include <vector>

namespace Brambly::Sdk {

// One rewarded item and how many of it. A reward list keeps its order.
struct VeltoRewardItem {
  std::int32_t ItemId = 0;
  std::int64_t Count = 0;

  friend bool operator==(const VeltoRewardItem&, const VeltoRewardItem&) = default;
};

using VeltoRewardList = std::vector<VeltoRewardItem>;

}  // namespace Brambly::Sdk
