#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "online/host/VeltoRewardEntry.h"
#include "online/host/VeltoRewardItem.h"

namespace Brambly::Sdk {

// The reward item table, the tolerant parser of reward payloads, the overflow-safe merge of two lists and the
// compact stored form. The parser never throws: unusable entries are counted as skipped, never guessed, and
// whole-payload problems come back as error codes.
class VeltoSdkRewards {
 public:
  static constexpr std::int32_t DiamondItemId = 1;
  static constexpr std::int64_t MaxCount = 2147483647;  // largest count of one item

  static const VeltoRewardEntry* Find(std::int32_t itemId);
  static bool IsKnown(std::int32_t itemId);
  static std::vector<VeltoRewardEntry> All();

  // Accepts {"rewards": {key: count}}, {"item_map"|"itemMap": {...}}, {"items": [item objects]}, a flat
  // {key: count} object and an array of item objects ({"item_id"|"itemId", "item_count"|"itemCount"|"count"}).
  // A key is a non-negative decimal (blanks allowed around it) or an alias; a count a JSON integer in
  // 1..2147483647. Entries of one item are summed in the place of the first.
  static VeltoRewardList ParseServerReward(std::string_view rewardJson, int& skipped, std::string& error);
  static VeltoRewardList FromJson(std::string_view json);
  // {"1":105} in list order, no blanks; "{}" for an empty list.
  static std::string ToJson(const VeltoRewardList& items);
  // `primary` then `extra`, folded by item. False with "reward_overflow" when a total exceeds MaxCount;
  // `merged` then holds the unfolded concatenation.
  static bool TryMerge(const VeltoRewardList& primary, const VeltoRewardList& extra, VeltoRewardList& merged,
                       std::string& error);
  // "105 Diamonds, ..." for the displayable items, in order.
  static std::string DescribeDisplayable(const VeltoRewardList& items);
};

}  // namespace Brambly::Sdk
