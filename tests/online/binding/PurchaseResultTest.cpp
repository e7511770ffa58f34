/*
 * Checks how PurchaseResult::Parse turns a JSON payload into purchase fields. Some members come
 * back as optionals, so null and empty text stay distinct, while the others fall back to plain
 * defaults. A payload that is not a JSON object raises FormatException.
 */
#include <gtest/gtest.h>

#include "online/binding/FormatException.h"
#include "online/binding/PurchaseResult.h"

namespace {

using VeltoSDK::PurchaseResult;

TEST(PurchaseResultTest, MissingMembersTakeTheirDefaults) {
  const PurchaseResult result = PurchaseResult::Parse("{}");
  EXPECT_EQ(result.TransactionKey(), "");
  EXPECT_EQ(result.Source(), "purchase");
  EXPECT_EQ(result.AuthorityMode(), "");
  EXPECT_EQ(result.ProductId(), "");
  EXPECT_FALSE(result.RewardJson().has_value());
  EXPECT_FALSE(result.GrantId().has_value()) << "null, not empty text";
  EXPECT_FALSE(result.ProjectionJson().has_value());

  // An explicit null counts as a missing member, so source still falls back to its default.
  const PurchaseResult nulls = PurchaseResult::Parse(R"({"source":null,"grantId":null,"projection":null})");
  EXPECT_EQ(nulls.Source(), "purchase");
  EXPECT_FALSE(nulls.GrantId().has_value());
  EXPECT_FALSE(nulls.ProjectionJson().has_value());
}

TEST(PurchaseResultTest, ReadsEveryMember) {
  const PurchaseResult result = PurchaseResult::Parse(
      R"({"transactionKey":"tx1","source":"grant","authorityMode":"server","productId":"p",)"
      R"("rewardJson":"{\"1\":5}","grantId":"","projection":{"balance":7,"items":[1,2]}})");
  EXPECT_EQ(result.TransactionKey(), "tx1");
  EXPECT_EQ(result.Source(), "grant");
  EXPECT_EQ(result.AuthorityMode(), "server");
  EXPECT_EQ(result.ProductId(), "p");
  // The payload holds this member as escaped text, so parsing strips one level of escaping;
  // projection is a real object and comes back as compact JSON.
  EXPECT_EQ(result.RewardJson(), R"({"1":5})");
  EXPECT_EQ(result.GrantId(), "") << "present but empty stays empty text";
  EXPECT_EQ(result.ProjectionJson(), R"({"balance":7,"items":[1,2]})");
}

TEST(PurchaseResultTest, NonStringMembersReadAsTheirJsonText) {
  const PurchaseResult result = PurchaseResult::Parse(R"({"transactionKey":12,"grantId":true,"projection":"x"})");
  EXPECT_EQ(result.TransactionKey(), "12");
  EXPECT_EQ(result.GrantId(), "true");
  // A string projection keeps its quotes, since this member holds JSON text.
  EXPECT_EQ(result.ProjectionJson(), R"("x")");
}

TEST(PurchaseResultTest, PayloadThatIsNotAnObjectIsAFormatError) {
  for (const char* bad : {"", "[]", "nope", "{\"transactionKey\":"}) {
    EXPECT_THROW(PurchaseResult::Parse(bad), VeltoSDK::FormatException) << bad;
  }
}

}  // namespace
