/*
 * Checks the layer that reads and writes the save document as JSON. The first tests need no
 * storage: they pin how typed readers fall back and which texts count as a document at all. The
 * rest run on a fixture with real stored data and cover two routes, straight into the preference
 * store before the game store is loaded and through the loaded store afterwards. On both routes a
 * refused or failed write has to leave the previous document readable.
 */
#include "online/host/VeltoSdkSaveData.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "engine/platform/PreferenceStore.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "tests/online/host/HostDataFixture.h"

namespace Brambly::Sdk {
namespace {

using Json = VeltoSdkSaveData::Json;
using Save = VeltoSdkSaveData;

// One JSON value with the outcome of both long readers. A strict refusal is expected to set its
// output to 0, which is why the refused rows carry strictValue 0.
struct LongCase {
  const char* member;  // JSON text of the value under "v"; nullptr for a missing member
  bool strictOk;
  std::int64_t strictValue;
  std::int64_t tolerant;  // GetLong with fallback -42
};

class ReadersTable : public ::testing::TestWithParam<LongCase> {};

TEST_P(ReadersTable, StrictAndTolerantLongFollowTheirRules) {
  const LongCase& c = GetParam();
  const Json root = c.member ? Json::parse(std::string("{\"v\":") + c.member + "}") : Json::object();
  // Neither a refusal nor a success in the table yields 99, so an output left unwritten is
  // noticed.
  std::int64_t value = 99;
  EXPECT_EQ(Save::TryGetStrictLong(root, "v", value), c.strictOk);
  EXPECT_EQ(value, c.strictValue);
  EXPECT_EQ(Save::GetLong(root, "v", -42), c.tolerant);
}

constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();

// The tolerant reader drops the fraction toward zero (7.9 gives 7, -7.9 gives -7), while the
// strict one takes a floating value only when it is whole. The double 9.223372036854776e18 is
// 2^63, one above Max64, and is clamped to Max64; the same number written as an integer,
// 9223372036854775808, is refused. Minus 2^63 fits exactly as Min64, and 2^64 is refused by both.
INSTANTIATE_TEST_SUITE_P(
    Values, ReadersTable,
    ::testing::Values(LongCase{"5", true, 5, 5}, LongCase{"-5", true, -5, -5}, LongCase{"5.0", true, 5, 5},
                      LongCase{"-0.0", true, 0, 0}, LongCase{"5.5", false, 0, 5}, LongCase{"7.9", false, 0, 7},
                      LongCase{"-7.9", false, 0, -7}, LongCase{"1.0e300", false, 0, -42},
                      LongCase{"9.223372036854776e18", true, Max64, Max64},
                      LongCase{"-9.223372036854776e18", true, Min64, Min64},
                      LongCase{"1.8446744073709552e19", false, 0, -42}, LongCase{"9223372036854775807", true, Max64, Max64},
                      LongCase{"9223372036854775808", false, 0, -42}, LongCase{"\"5\"", false, 0, -42},
                      LongCase{"true", false, 0, -42}, LongCase{"null", false, 0, -42},
                      LongCase{"{}", false, 0, -42}, LongCase{"[]", false, 0, -42}, LongCase{nullptr, false, 0, -42}));

TEST(VeltoSdkSaveDataReaders, TypedReadersGiveTheirFallbackForOtherTypes) {
  const Json root = Json::parse(R"({"n":12,"s":"text","b":true,"o":{"k":1},"a":[1,2],"z":null})");
  EXPECT_EQ(Save::GetString(root, "n", "fb"), "fb");
  EXPECT_EQ(Save::GetString(root, "z", "fb"), "fb");
  EXPECT_EQ(Save::GetString(root, "s", "fb"), "text");
  // For a member of the wrong type GetArray gives an empty array that can be iterated at once,
  // whereas GetObject gives nullptr, which callers have to test.
  EXPECT_TRUE(Save::GetArray(root, "o").is_array());
  EXPECT_TRUE(Save::GetArray(root, "o").empty());
  EXPECT_EQ(Save::GetArray(root, "a").size(), 2u);
  EXPECT_EQ(Save::GetObject(root, "a"), nullptr);
  ASSERT_NE(Save::GetObject(root, "o"), nullptr);
  EXPECT_FALSE(Save::GetBool(root, "n", false));
  EXPECT_TRUE(Save::GetBool(root, "b", false));
  // No root, or an empty key, is the fallback for every reader.
  EXPECT_EQ(Save::GetString(Json(), "s", "fb"), "fb");
  EXPECT_EQ(Save::GetLong(Json::array(), "n", 3), 3);
  EXPECT_EQ(Save::GetString(root, "", "fb"), "fb");
}

TEST(VeltoSdkSaveDataReaders, ParseObjectRefusesAllButObjects) {
  for (const char* text : {"", "[]", "null", "5", "\"x\"", "{", "{\"a\":1} trailing", "\xFF"}) {
    EXPECT_FALSE(Save::ParseObject(text).has_value()) << text;
  }
  EXPECT_TRUE(Save::ParseObject("{\"a\":1}").has_value());

  // Nesting deeper than the host reads is refused before the tree is built; brackets in strings do not count.
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The outer object is itself one level, so MaxDepth - 1 arrays inside it reach the limit exactly
  // and one more array passes it.
  EXPECT_TRUE(Save::ParseObject("{\"a\":" + nested(Save::MaxDepth - 1) + "}").has_value());
  EXPECT_FALSE(Save::ParseObject("{\"a\":" + nested(Save::MaxDepth) + "}").has_value());
  EXPECT_FALSE(Save::ParseObject("{\"a\":" + nested(200000) + "}").has_value());
  // The text ends with an escaped quote before the closing one, so the depth scan must follow
  // escapes as well as string boundaries.
  EXPECT_TRUE(Save::ParseObject("{\"a\":\"" + std::string(500, '[') + "\\\"\"}").has_value());
  // A null value is written as an empty object, so the stored text can still be parsed as a
  // document. The next check shows that members keep their order, b before a.
  EXPECT_EQ(Save::Serialize(Json()), "{}");
  EXPECT_EQ(Save::Serialize(Json::parse(R"({"b":1,"a":[2]})")), R"({"b":1,"a":[2]})");
}

using SaveDataStore = testing::HostDataFixture;

TEST_F(SaveDataStore, BeforeTheGameLoadsReadsAndWritesGoToThePreferenceStore) {
  EXPECT_EQ(Save::ReadRawJson(), "");
  EXPECT_FALSE(Save::IsGameManagerReady());
  ASSERT_TRUE(Save::WriteRawJson(R"({"PlayerToken":5})", true));
  EXPECT_EQ(Stored(), R"({"PlayerToken":5})");
  EXPECT_EQ(Save::ReadRawJson(), R"({"PlayerToken":5})");
}

// The texts cover a wrong root type, no text, broken JSON and a bare number; none of them may
// replace the stored document.
TEST_F(SaveDataStore, WriteRefusesTextThatIsNotAnObjectAndKeepsTheDocument) {
  Store(R"({"PlayerToken":5})");
  for (const char* text : {"[1,2]", "", "{oops", "7"}) {
    EXPECT_FALSE(Save::WriteRawJson(text, true)) << text;
  }
  EXPECT_EQ(Stored(), R"({"PlayerToken":5})");
}

TEST_F(SaveDataStore, WriteThroughTheLoadedStoreReplacesItsDocumentWithoutALocalWriteNotification) {
  LoadGameStore();
  // Loading may have recorded calls of its own; clearing them makes the counts below cover just
  // the two writes of this test.
  sdk->calls.clear();
  ASSERT_TRUE(Save::IsGameManagerReady());

  ASSERT_TRUE(Save::WriteRawJson(R"({"PlayerToken":77,"Extra":"x"})", true));

  EXPECT_EQ(NewGamesPlayersPrefsManagers::Instance().GetIntData("PlayerToken"), 77);
  EXPECT_EQ(Stored(), R"({"PlayerToken":77,"Extra":"x"})");  // no defaults merged in
  EXPECT_EQ(sdk->Count("markCloudDirty(business_write)"), 0);
  // An ordinary game write is still reported.
  NewGamesPlayersPrefsManagers::Instance().SaveData("PlayerScore", 3);
  EXPECT_EQ(sdk->Count("markCloudDirty(business_write)"), 1);
}

TEST_F(SaveDataStore, ReadRootTellsAMissingDocumentFromAnUnreadableOne) {
  // Starts as true so that the missing document has to clear the flag actively.
  bool unreadable = true;
  EXPECT_FALSE(Save::ReadRoot(&unreadable).has_value());
  EXPECT_FALSE(unreadable);
  // This is valid JSON but not an object, and it counts as unreadable in the same way as broken
  // text would.
  Store("[1]");
  EXPECT_FALSE(Save::ReadRoot(&unreadable).has_value());
  EXPECT_TRUE(unreadable);
  Store(R"({"PlayerToken":5,"Extra":[1]})");
  EXPECT_EQ(Save::ReadRoot(&unreadable), Json::parse(R"({"PlayerToken":5,"Extra":[1]})"));
  EXPECT_FALSE(unreadable);

  LoadGameStore();
  std::optional<Json> loaded = Save::ReadRoot();
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(Save::Serialize(*loaded), NewGamesPlayersPrefsManagers::Instance().GetRawJsonData());
  (*loaded)["PlayerToken"] = 6;  // a copy: the loaded document changes only through a write
  EXPECT_EQ(NewGamesPlayersPrefsManagers::Instance().GetIntData("PlayerToken"), 5);
}

// Commits work but syncs fail, so a flush fails.
struct FailingSyncs {
  // The fault plan is shared by the whole process, so it is tied to this object's lifetime. The
  // destructor removes it however the scope is left, and later writes and tests get working
  // storage again.
  FailingSyncs() {
    engine::PreferenceStore::SetStorageFaultPlan([](engine::PreferenceStore::StorageStep step) {
      return step == engine::PreferenceStore::StorageStep::Sync ? engine::PreferenceStore::StorageFault::IoError
                                                                 : engine::PreferenceStore::StorageFault::None;
    });
  }
  ~FailingSyncs() { engine::PreferenceStore::SetStorageFaultPlan(nullptr); }
};

TEST_F(SaveDataStore, WriteRootIsAFailureWhenItsFlushFailsAndThePreviousDocumentStays) {
  // The unloaded route has to come first, because nothing in the loop unloads the game store once
  // the second pass has loaded it.
  for (const bool gameLoaded : {false, true}) {
    SCOPED_TRACE(gameLoaded ? "through the loaded store" : "straight into the preference store");
    Store(R"({"PlayerToken":5})");
    if (gameLoaded) LoadGameStore();
    // Taken from the reader instead of repeating the literal, since loading the game store may
    // change the text.
    const std::string before = Save::ReadRawJson();
    {
      // The inner block ends the fault before the checks that follow, so the final write runs on
      // working storage and shows that a failed flush does not block later ones.
      FailingSyncs syncs;
      EXPECT_FALSE(Save::WriteRoot(Json::parse(R"({"PlayerToken":6})"), true));
      EXPECT_FALSE(Save::WriteRawJson(R"({"PlayerToken":7})", true));
    }
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Save::ReadRawJson(), before);
    // Storage works again here, so this refusal comes from the root being an array.
    EXPECT_FALSE(Save::WriteRoot(Json::array(), true));
    ASSERT_TRUE(Save::WriteRoot(Json::parse(R"({"PlayerToken":8})"), true));
    EXPECT_EQ(Stored(), R"({"PlayerToken":8})");
  }
}

// The stored key goes away while the loaded store keeps its values in memory, so PlayerToken still
// reads 9 afterwards.
TEST_F(SaveDataStore, ClearAllAccountDataDeletesTheStoredDocumentOnly) {
  LoadGameStore();
  NewGamesPlayersPrefsManagers::Instance().SaveData("PlayerToken", 9);
  ASSERT_TRUE(Save::ClearAllAccountData());
  EXPECT_FALSE(engine::PreferenceStore::Instance().HasKey("SaveData"));
  EXPECT_EQ(NewGamesPlayersPrefsManagers::Instance().GetIntData("PlayerToken"), 9);
}

TEST_F(SaveDataStore, TheCachedManagerIsLookedUpAgainAfterItIsCleared) {
  EXPECT_EQ(Save::Manager(), nullptr);
  LoadGameStore();
  NewGamesPlayersPrefsManagers* first = Save::Manager();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, &NewGamesPlayersPrefsManagers::Instance());

  // Dropping the instance comes first: the lookup that follows ClearCachedManager must find no
  // live manager, otherwise the old pointer would be cached again.
  NewGamesPlayersPrefsManagers::ResetInstance();
  Save::ClearCachedManager();
  EXPECT_EQ(Save::Manager(), nullptr);  // the old one is on its way out
}

}  // namespace
}  // namespace Brambly::Sdk
