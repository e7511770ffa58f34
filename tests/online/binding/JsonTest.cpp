/*
 * Compares whole output strings, so a stray blank, a changed pair order or a different number
 * format fails.
 */
#include <gtest/gtest.h>

#include "online/binding/Json.h"

namespace {

using VeltoSDK::Json;

TEST(JsonTest, WritesPairsInOrderWithoutBlanks) {
  EXPECT_EQ(Json::Object({}), "{}");
  EXPECT_EQ(Json::Object({{"ok", false}, {"errorCode", "CONFIG_INVALID"}}), R"({"ok":false,"errorCode":"CONFIG_INVALID"})");
  // The integer's magnitude is 2^53 + 1, which a double cannot hold. It would come out ending in 2
  // if it passed through one, so integers need their own path.
  EXPECT_EQ(Json::Object({{"a", true}, {"b", nullptr}, {"c", 42}, {"d", std::int64_t{-9007199254740993}}, {"e", 0.5}}),
            R"({"a":true,"b":null,"c":42,"d":-9007199254740993,"e":0.5})");
}

TEST(JsonTest, EscapesExactlyBackslashQuoteLineFeedAndCarriageReturn) {
  EXPECT_EQ(Json::Escape("a\\b\"c\nd\re"), "a\\\\b\\\"c\\nd\\re");
  const std::string untouched = "tab\there \x01 / \xC3\xA9 \x7F";
  EXPECT_EQ(Json::Escape(untouched), untouched);
  EXPECT_EQ(Json::Object({{"m", "say \"hi\"\n"}}), R"({"m":"say \"hi\"\n"})");
}

TEST(JsonTest, KeysAreWrittenVerbatim) {
  EXPECT_EQ(Json::Object({{"we\"ird", 1}}), "{\"we\"ird\":1}");
}

}  // namespace
