/*
 * Checks how reward JSON becomes a list of item ids and counts, and how such lists are written
 * back to text, merged and described. The parsing and merging tests are tables: a row holds the
 * input with its full expected outcome, and one test body runs it. Input that cannot be used is
 * expected to show up as a skipped count, an error text or an empty list, not as an exception. The
 * skipped and error outputs start with values no row expects, so a call that leaves them unwritten
 * fails.
 */
#include "online/host/VeltoSdkRewards.h"

#include <gtest/gtest.h>

namespace Brambly::Sdk {
namespace {

struct ParseCase {
  const char* name;
  const char* json;
  VeltoRewardList items;
  int skipped;
  const char* error;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// failure messages instead of its raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, ParsesEveryShapeAndCountsWhatItCannotUse) {
  const ParseCase& c = GetParam();
  int skipped = -1;
  std::string error = "stale";
  EXPECT_EQ(VeltoSdkRewards::ParseServerReward(c.json, skipped, error), c.items);
  EXPECT_EQ(skipped, c.skipped);
  EXPECT_EQ(error, c.error);
}

const VeltoRewardList None;
// The brackets balance, so the text is valid JSON and depth alone can refuse it. It lives at
// namespace scope because a row keeps just the c_str() pointer.
const std::string TooDeep = std::string(65, '[') + std::string(65, ']');
VeltoRewardList Diamonds(std::int64_t count) { return {{1, count}}; }

// Spellings of one item fold into one entry: 100 under "1" plus 5 under "gems" gives 105. Counts
// must be integers from 1 to 2147483647, so 0, 5.0 and "5" are skipped. In array_elements one of
// six elements is used but four count as skipped, so one useless element goes uncounted. Malformed
// text gives an empty list and no error, unlike a number overflow or excess depth.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ParseTable,
    ::testing::Values(
        ParseCase{"rewards_object_sums_aliases", R"({"rewards":{"1":100,"gems":5}})", Diamonds(105), 0, ""},
        ParseCase{"item_map", R"({"item_map":{"diamond":3}})", Diamonds(3), 0, ""},
        ParseCase{"itemMap", R"({"itemMap":{"1":4}})", Diamonds(4), 0, ""},
        ParseCase{"rewards_not_object_passed_over", R"({"rewards":5,"itemMap":{"1":4}})", Diamonds(4), 0, ""},
        ParseCase{"items_array", R"({"items":[{"item_id":1,"item_count":2},{"itemId":"1","count":3}]})",
                  Diamonds(5), 0, ""},
        ParseCase{"items_not_array", R"({"items":{"1":5}})", None, 1, ""},
        ParseCase{"flat_object", R"({"1":7})", Diamonds(7), 0, ""},
        ParseCase{"letter_case_and_blanks", R"({"DiAmOnDs":1," 1 ":2,"+1":3})", Diamonds(6), 0, ""},
        ParseCase{"negative_and_unknown_ids", R"({"-1":5,"2":5,"gold":5,"":5})", None, 4, ""},
        ParseCase{"bad_counts", R"({"1":0,"diamond":-3,"gem":2147483648,"gems":5.0,"Gem":"5"})", None, 5, ""},
        ParseCase{"largest_count", R"({"1":2147483647})", Diamonds(2147483647), 0, ""},
        ParseCase{"array_elements", R"([{},7,null,{"item_id":1},{"count":2},{"item_id":1,"itemCount":9}])",
                  Diamonds(9), 4, ""},
        ParseCase{"array_id_kinds", R"([{"item_id":1.0,"count":1},{"item_id":true,"count":1},
                  {"item_id":2147483648,"count":1},{"item_id":" gems ","count":2}])", Diamonds(2), 3, ""},
        ParseCase{"id_text_overflow_is_no_alias", R"({"99999999999":1})", None, 1, ""},
        ParseCase{"top_level_string", R"("diamonds")", None, 1, "reward_not_object"},
        ParseCase{"top_level_number", "12", None, 1, "reward_not_object"},
        ParseCase{"number_overflow", R"({"1":1e400})", None, 1, "reward_unparsable:out_of_range"},
        ParseCase{"nested_too_deep", TooDeep.c_str(), None, 1, "reward_unparsable:too_deep"},
        ParseCase{"malformed", R"({"1":)", None, 0, ""}, ParseCase{"empty_text", "", None, 0, ""},
        ParseCase{"empty_object", "{}", None, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VeltoSdkRewardsTest, StoredFormRoundTrips) {
  EXPECT_EQ(VeltoSdkRewards::ToJson({}), "{}");
  const VeltoRewardList list = {{1, 105}};
  EXPECT_EQ(VeltoSdkRewards::ToJson(list), R"({"1":105})");
  EXPECT_EQ(VeltoSdkRewards::FromJson(VeltoSdkRewards::ToJson(list)), list);
  EXPECT_TRUE(VeltoSdkRewards::FromJson(VeltoSdkRewards::ToJson({})).empty());
}

struct MergeCase {
  VeltoRewardList primary;
  VeltoRewardList extra;
  bool ok;
  VeltoRewardList merged;
  const char* error;
};

class MergeTable : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTable, FoldsByItemAndRefusesOverflow) {
  const MergeCase& c = GetParam();
  VeltoRewardList merged;
  std::string error = "stale";
  EXPECT_EQ(VeltoSdkRewards::TryMerge(c.primary, c.extra, merged, error), c.ok);
  EXPECT_EQ(merged, c.merged);
  EXPECT_EQ(error, c.error);
}

// The first list's order is kept: {2,1},{1,1} with {2,4} gives {2,5},{1,1}. The limit is
// 2147483647 although counts are 64-bit. On overflow the result holds both lists end to end,
// unfolded. The INT64_MAX row needs a check that does not simply add the two counts, since that
// sum would itself overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeTable,
    ::testing::Values(MergeCase{{{1, 5}}, {{1, 7}}, true, {{1, 12}}, ""},
                      MergeCase{{}, {{1, 7}}, true, {{1, 7}}, ""},
                      MergeCase{{{2, 1}, {1, 1}}, {{2, 4}}, true, {{2, 5}, {1, 1}}, ""},
                      MergeCase{{{1, 2147483647}}, {{1, 1}}, false, {{1, 2147483647}, {1, 1}}, "reward_overflow"},
                      MergeCase{{{1, INT64_MAX}}, {{1, INT64_MAX}}, false, {{1, INT64_MAX}, {1, INT64_MAX}},
                                "reward_overflow"}));

TEST(VeltoSdkRewardsTest, TableAndDescription) {
  ASSERT_NE(VeltoSdkRewards::Find(1), nullptr);
  EXPECT_EQ(VeltoSdkRewards::Find(1)->DeliverySlot, "wallet");
  EXPECT_FALSE(VeltoSdkRewards::IsKnown(2));
  EXPECT_EQ(VeltoSdkRewards::All().size(), 1u);
  // Item 9 is not in the table and is left out; the two entries for item 1 stay separate instead
  // of becoming 107.
  EXPECT_EQ(VeltoSdkRewards::DescribeDisplayable({{1, 105}, {9, 3}, {1, 2}}), "105 Diamonds, 2 Diamonds");
  EXPECT_EQ(VeltoSdkRewards::DescribeDisplayable({}), "");
}

}  // namespace
}  // namespace Brambly::Sdk
