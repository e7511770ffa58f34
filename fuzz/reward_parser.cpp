// Reward payloads come from the server: any text must parse without a crash, and whatever the parser keeps
// must survive the stored form unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "online/host/VeltoSdkRewards.h"

using Brambly::Sdk::VeltoRewardList;
using Brambly::Sdk::VeltoSdkRewards;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int skipped = -1;
  std::string error;
  const VeltoRewardList items = VeltoSdkRewards::ParseServerReward(text, skipped, error);
  if (skipped < 0) __builtin_trap();

  bool storable = true;
  for (const auto& item : items) {
    if (!VeltoSdkRewards::IsKnown(item.ItemId) || item.Count < 1) __builtin_trap();
    storable = storable && item.Count <= VeltoSdkRewards::MaxCount;
  }
  if (storable && VeltoSdkRewards::FromJson(VeltoSdkRewards::ToJson(items)) != items) __builtin_trap();

  VeltoRewardList merged;
  if (VeltoSdkRewards::TryMerge(items, items, merged, error) && merged.size() != items.size()) __builtin_trap();
  VeltoSdkRewards::DescribeDisplayable(items);
  return 0;
}
