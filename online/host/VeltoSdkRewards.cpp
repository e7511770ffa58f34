/*
 * Turns reward payloads of several JSON shapes into a list of item counts, and merges, stores and
 * describes such lists. ParseServerReward measures the nesting, parses the text and hands an
 * object to ParseObject or an array to ParseList. Both pass their entries to AddResolved, which
 * admits only items of the table with a usable count and sums repeated ones. The table is constant
 * and nothing else is shared between calls, so a result depends on the arguments alone.
 */
#include "online/host/VeltoSdkRewards.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <new>
#include <optional>

#include <nlohmann/json.hpp>

#include "online/host/VeltoSdkSaveData.h"

namespace Brambly::Sdk {

namespace {

using Json = nlohmann::ordered_json;

// Built on first use and kept for the life of the program, so the pointers that Find returns into
// it stay valid.
const std::vector<VeltoRewardEntry>& Table() {
  static const std::vector<VeltoRewardEntry> table = {
      {VeltoSdkRewards::DiamondItemId, "Diamonds", "wallet", true, false, "diamond"},
  };
  return table;
}

// The aliases must be lower case, as only the given text is lowered: "Gems" matches "gems", while
// an alias written "Gems" would never match.
std::optional<std::int32_t> FindAlias(std::string_view text) {
  static constexpr std::string_view aliases[] = {"diamond", "diamonds", "gem", "gems"};
  for (const std::string_view alias : aliases) {
    const bool same = alias.size() == text.size() &&
                      std::equal(alias.begin(), alias.end(), text.begin(), [](char a, char t) {
                        // The cast matters: std::tolower is undefined for a negative char, which a
                        // non-ASCII byte can be.
                        return a == std::tolower(static_cast<unsigned char>(t));
                      });
    if (same) return VeltoSdkRewards::DiamondItemId;
  }
  return std::nullopt;
}

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A 32-bit decimal with an optional sign, nothing else.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
  // std::from_chars takes a minus but no plus, so the plus is dropped here. "+5" reads as 5; "+-5"
  // keeps its plus and fails rather than reading as -5.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters: "12a" stops after "12" and gives nothing. A value
  // beyond 32 bits fails through `error`.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::int32_t> ResolveText(std::string_view raw) {
  const std::string_view text = Trim(raw);
  if (text.empty()) return std::nullopt;
  // A number is settled here and never tried as an alias, so "-1" is refused at once. " 1 " and
  // "gem" both resolve to item 1.
  if (const auto number = ParseInt32(text)) {
    return *number >= 0 ? number : std::nullopt;
  }
  return FindAlias(text);
}

std::optional<std::int64_t> IntegerOf(const Json& value) {
  // Tested first because is_number_integer is also true for unsigned values, and reading one above
  // the signed range as signed would wrap to a negative number.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

// Takes a key written as text or as a JSON integer, so {"item_id":"1"} and {"item_id":1} name the
// same item. A double such as 1.0 is refused.
std::optional<std::int32_t> ResolveKey(const Json& key) {
  if (key.is_string()) return ResolveText(key.get_ref<const std::string&>());
  const auto number = IntegerOf(key);
  if (!number || *number < 0 || *number > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(*number);
}

// Zero and negative counts are refused, so a payload cannot take items away, and so are doubles
// such as 5.0.
std::optional<std::int64_t> ReadCount(const Json& value) {
  const auto number = IntegerOf(value);
  if (!number || *number < 1 || *number > VeltoSdkRewards::MaxCount) return std::nullopt;
  return number;
}

// Sums in 64 bits without applying MaxCount to the total; TryMerge is where a total above it is
// detected. {"1":100,"gems":5} becomes a single entry of 105.
void Add(VeltoRewardList& items, std::int32_t itemId, std::int64_t count) {
  const auto found = std::find_if(items.begin(), items.end(), [itemId](const auto& i) { return i.ItemId == itemId; });
  if (found != items.end()) {
    found->Count += count;
  } else {
    items.push_back({itemId, count});
  }
}

// Adds the entry when the key resolves, the count reads and the item is in the table; else counts it skipped.
void AddResolved(VeltoRewardList& items, int& skipped, const std::optional<std::int32_t>& itemId, const Json& count) {
  const auto amount = ReadCount(count);
  if (itemId && amount && VeltoSdkRewards::IsKnown(*itemId)) {
    Add(items, *itemId, *amount);
  } else {
    ++skipped;
  }
}

const Json* Member(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

const Json* FirstMember(const Json& object, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (const Json* found = Member(object, key)) return found;
  }
  return nullptr;
}

void ParseList(const Json& list, VeltoRewardList& items, int& skipped) {
  for (const Json& element : list) {
    if (!element.is_object()) {
      ++skipped;
      continue;
    }
    // An empty object names no reward, so it is passed over without counting as skipped.
    if (element.empty()) continue;
    const Json* id = FirstMember(element, {"item_id", "itemId"});
    // The first name present wins even when its value is unusable: with "item_count":0 and
    // "count":5 the element is skipped.
    const Json* count = FirstMember(element, {"item_count", "itemCount", "count"});
    if (!id || !count) {
      ++skipped;
      continue;
    }
    AddResolved(items, skipped, ResolveKey(*id), *count);
  }
}

// Picks one source and ignores the others: the first wrapper that holds an object, then "items",
// then the root itself as a flat map.
void ParseObject(const Json& root, VeltoRewardList& items, int& skipped) {
  const Json* source = &root;
  bool chosen = false;
  for (const char* key : {"rewards", "item_map", "itemMap"}) {
    const Json* member = Member(root, key);
    // A wrapper name with another type does not end the search. {"rewards":5,"diamond":3} is read
    // as a flat map, giving 3 of item 1 and one skipped entry for "rewards".
    if (member && member->is_object()) {
      source = member;
      chosen = true;
      break;
    }
  }
  if (!chosen) {
    if (const Json* list = Member(root, "items")) {
      if (list->is_array()) {
        ParseList(*list, items, skipped);
      } else {
        ++skipped;
      }
      return;
    }
  }
  for (const auto& member : source->items()) {
    AddResolved(items, skipped, ResolveText(member.key()), member.value());
  }
}

// Gives a fixed short name, so the error code carries no exception text. parse_error is absent
// because the caller catches it earlier.
const char* KindOf(const std::exception& error) {
  if (dynamic_cast<const Json::out_of_range*>(&error)) return "out_of_range";
  if (dynamic_cast<const Json::type_error*>(&error)) return "type_error";
  if (dynamic_cast<const Json::invalid_iterator*>(&error)) return "invalid_iterator";
  if (dynamic_cast<const Json::other_error*>(&error)) return "other_error";
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "bad_alloc";
  return "exception";
}

}  // namespace

const VeltoRewardEntry* VeltoSdkRewards::Find(std::int32_t itemId) {
  for (const VeltoRewardEntry& entry : Table()) {
    if (entry.ItemId == itemId) return &entry;
  }
  return nullptr;
}

bool VeltoSdkRewards::IsKnown(std::int32_t itemId) { return Find(itemId) != nullptr; }

std::vector<VeltoRewardEntry> VeltoSdkRewards::All() { return Table(); }

VeltoRewardList VeltoSdkRewards::ParseServerReward(std::string_view rewardJson, int& skipped, std::string& error) {
  VeltoRewardList items;
  skipped = 0;
  error.clear();
  if (rewardJson.empty()) return items;
  // Must come before the parse, so that an overly deep text never becomes a tree.
  if (!VeltoSdkSaveData::NestingWithin(rewardJson, VeltoSdkSaveData::MaxDepth)) {
    error = "reward_unparsable:too_deep";
    ++skipped;
    return items;
  }
  Json root;
  try {
    root = Json::parse(rewardJson.begin(), rewardJson.end());
  } catch (const Json::parse_error&) {
    return items;  // malformed text: nothing in it
  } catch (const std::exception& failure) {
    // Reached by text that is well formed but cannot be held, such as the number 1e999, which
    // gives "reward_unparsable:out_of_range".
    error = std::string("reward_unparsable:") + KindOf(failure);
    ++skipped;
    return items;
  }
  if (root.is_object()) {
    ParseObject(root, items, skipped);
  } else if (root.is_array()) {
    ParseList(root, items, skipped);
  } else {
    error = "reward_not_object";
    ++skipped;
  }
  return items;
}

VeltoRewardList VeltoSdkRewards::FromJson(std::string_view json) {
  int skipped = 0;
  std::string error;
  return ParseServerReward(json, skipped, error);
}

std::string VeltoSdkRewards::ToJson(const VeltoRewardList& items) {
  std::string out = "{";
  for (const VeltoRewardItem& item : items) {
    // A size above 1 means an entry already follows the opening brace, so a comma is due.
    if (out.size() > 1) out += ',';
    out += '"' + std::to_string(item.ItemId) + "\":" + std::to_string(item.Count);
  }
  return out + '}';
}

bool VeltoSdkRewards::TryMerge(const VeltoRewardList& primary, const VeltoRewardList& extra, VeltoRewardList& merged,
                               std::string& error) {
  error.clear();
  // Working on a copy and assigning `merged` last lets the caller pass one of the inputs as
  // `merged`.
  VeltoRewardList all = primary;
  all.insert(all.end(), extra.begin(), extra.end());
  VeltoRewardList folded;
  bool overflow = false;
  for (const VeltoRewardItem& item : all) {
    const auto found =
        std::find_if(folded.begin(), folded.end(), [&item](const auto& f) { return f.ItemId == item.ItemId; });
    if (found == folded.end()) {
      folded.push_back(item);
      overflow = overflow || item.Count > MaxCount;
    } else if (__builtin_add_overflow(found->Count, item.Count, &found->Count) || found->Count > MaxCount) {
      overflow = true;
    }
  }
  if (overflow) {
    error = "reward_overflow";
    // The folded totals may have wrapped by now, so they are dropped and the untouched entries are
    // handed back.
    merged = std::move(all);
    return false;
  }
  merged = std::move(folded);
  return true;
}

std::string VeltoSdkRewards::DescribeDisplayable(const VeltoRewardList& items) {
  std::string out;
  for (const VeltoRewardItem& item : items) {
    const VeltoRewardEntry* entry = Find(item.ItemId);
    // Items outside the table have no name to show and are left out, as are those not marked
    // displayable.
    if (!entry || !entry->Displayable) continue;
    if (!out.empty()) out += ", ";
    out += std::to_string(item.Count) + " " + entry->DisplayName;
  }
  return out;
}

}  // namespace Brambly::Sdk
