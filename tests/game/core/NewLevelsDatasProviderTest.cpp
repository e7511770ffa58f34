/*
 * Checks how the level table is parsed from JSON text and what lookups by ID and by level return.
 * Parse gives a whole table or null: one bad record refuses everything and logs the reason, while
 * an empty array gives null with no error. The last test reads the shipped table, so it sets the
 * resource root before loading.
 */
#include "game/core/NewLevelsDatasProvider.h"

#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/platform/Resources.h"

namespace {

TEST(NewLevelsDatasProviderTest, ReadsNumbersAndNumericTextsAndIgnoresOtherMembers) {
  const auto table = NewLevelsDatasProvider::Parse(
      R"([{"ID": 1, "Index": 1, "Exp": 100, "Note": "first"}, {"ID": "2", "Index": "2", "Exp": "250"}])");
  ASSERT_TRUE(table);
  ASSERT_EQ(table->Count(), 2u);
  EXPECT_EQ(table->ById(2)->Exp, 250);
  EXPECT_EQ(table->ByIndex(1)->ID, 1);
  EXPECT_EQ(table->ById(3), nullptr);
}

TEST(NewLevelsDatasProviderTest, SearchByLevelFindsTheFirstRecordInFileOrder) {
  const auto table = NewLevelsDatasProvider::Parse(
      R"([{"ID": 9, "Index": 4, "Exp": 10}, {"ID": 3, "Index": 4, "Exp": 20}])");
  ASSERT_TRUE(table);
  // Both records share level 4, which is allowed; the first in the text wins, not the lowest ID.
  EXPECT_EQ(table->ByIndex(4)->ID, 9);
}

TEST(NewLevelsDatasProviderTest, RefusesABadTableWholeWithTheReasonLogged) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // Numeric text has to be a number to its end, so "12x" fails, and 3000000000 is refused because
  // it exceeds the 32-bit maximum of 2147483647.
  const Case cases[] = {
      {"", "not a JSON array"},
      {R"({"ID": 1})", "not a JSON array"},
      {R"([{"ID": 1, "Index": 1, "Exp": 5}, 7])", "element 1 is not an object"},
      {R"([{"ID": 1, "Index": 1}])", "element 0 needs whole numbers"},
      {R"([{"ID": 1, "Index": 1, "Exp": 12.5}])", "element 0 needs whole numbers"},
      {R"([{"ID": 1, "Index": 1, "Exp": "12x"}])", "element 0 needs whole numbers"},
      {R"([{"ID": 1, "Index": 1, "Exp": 3000000000}])", "element 0 needs whole numbers"},
      {R"([{"ID": 1, "Index": 1, "Exp": 5}, {"ID": 1, "Index": 2, "Exp": 9}])", "repeats the ID 1"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each row, so a reason logged by an earlier row cannot satisfy this one.
    engine::LogCapture log;
    EXPECT_EQ(NewLevelsDatasProvider::Parse(c.text), nullptr) << c.text;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.reason)) << c.text;
  }
}

TEST(NewLevelsDatasProviderTest, AnEmptyTableIsAbsentWithoutAnError) {
  engine::LogCapture log;
  EXPECT_EQ(NewLevelsDatasProvider::Parse("[]"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(NewLevelsDatasProviderTest, ShippedTableHasEveryLevelFromOneToAHundredWithRisingRequirements) {
  engine::Resources::SetRoot(std::filesystem::path(NUMBLE_SOURCE_ASSETS) / "Resources");
  const auto table = NewLevelsDatasProvider::LoadAll();
  ASSERT_TRUE(table);
  ASSERT_GE(table->Count(), 100u);
  int previous = 0;
  // Finding each level from 1 to the record count also proves that no level is missing or
  // repeated.
  for (int level = 1; level <= static_cast<int>(table->Count()); ++level) {
    const NewLevelsDatas* record = table->ByIndex(level);
    ASSERT_NE(record, nullptr) << level;
    EXPECT_GT(record->Exp, previous) << level;
    previous = record->Exp;
  }
}

}  // namespace
