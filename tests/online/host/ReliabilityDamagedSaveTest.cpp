// Damaged save documents, each with its defined outcome: text that is not a JSON object is kept aside byte for
// byte by the game, which starts from defaults; an object that fails validation is loaded by the game as it
// is, and refused by every host writer, which leaves it untouched. The damaged original is never overwritten.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/PreferenceStore.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkWallet.h"
#include "tests/online/host/HostDataFixture.h"

namespace Brambly::Sdk {
namespace {

using Prefs = NewGamesPlayersPrefsManagers;
using Json = nlohmann::ordered_json;

// Selects what both tests expect. Accepted documents must take a reward, and the other two
// outcomes must give corrupt_save. Only Unreadable makes the game start from defaults.
enum class Outcome {
  Accepted,    // a valid document
  Refused,     // a JSON object the host refuses with `problem`
  Unreadable,  // not a JSON object at all
};

// The problem text starts with a colon because the test appends it directly to the origin "apply
// rewards". It stays empty for the other outcomes, whose messages do not vary by case.
struct Damaged {
  std::string name;
  std::string text;
  Outcome outcome;
  std::string problem;  // Refused: the validation message after the origin
};

// The base for most cases. It passes validation as a whole, so when one member is replaced, that
// member alone explains the refusal.
const std::string Valid =
    R"({"FirstLogin":0,"PlayerCode":"device-1","SoundOpen":1,"MusicOpen":1,"ShockOpen":1,"PlayerSkin":1,)"
    R"("PlayerToken":350,"PlayerLevel":4,"PlayerExp":20,"PlayerScore":1234,"PlayerMaxNumber":8,)"
    R"("GameMaxNumber":7,"GiveToken":1,"HaveGame":1,"MergeNumberList":[[3,2,3,1,2],[2,5,1,4,5],[5,3,1,3,1],)"
    R"([1,4,2,1,5],[4,2,4,2,4]],"CardNumberList":[1,-1,2],"schemaVersion":1,"SdkAccountId":"account-a",)"
    R"("SdkWalletSavedAt":1700000000000,"SdkProcessedTx":["vt_tx_1","vt_tx_2"],)"
    R"("SdkPurchaseIntents":{"cp-1":{"p":"gems","a":"account-a","s":"pending","t":1,"r":"{\"1\":50}","k":""}},)"
    R"("SdkRedeemReceipts":{"vt_gift_1":{"r":"{\"1\":10}","a":"account-a","s":"applied","t":2}}})";

// The valid document with one member's value replaced by `value` (JSON text), or added when absent.
std::string With(const std::string& key, const std::string& value) {
  // The value is spliced in as text because some cases, such as 1e400 or broken UTF-8, cannot be
  // built as a JSON value and dumped. The member is first set to null, then its marker is swapped:
  // "PlayerToken":null becomes "PlayerToken":1e400. This relies on the compact dump, which puts no
  // space after the colon, and on the base document holding no null under the same key.
  Json document = Json::parse(Valid);
  document[key] = nullptr;
  const std::string marker = "\"" + key + "\":null";
  std::string text = document.dump();
  text.replace(text.find(marker), marker.size(), "\"" + key + "\":" + value);
  return text;
}

std::string Nested(int depth) {
  // The object itself is one level and the arrays supply the rest, so Nested(3) gives
  // {"Deep":[[]]}. The depth must be at least 2, or the member has no value.
  return R"({"Deep":)" + std::string(static_cast<std::size_t>(depth - 1), '[') +
         std::string(static_cast<std::size_t>(depth - 1), ']') + "}";
}

std::vector<Damaged> Cases() {
  std::vector<Damaged> cases;
  // Cuts at 1, 4, 7 and so on up to 40, which covers the first two members closely, then every 29
  // characters: 69, 98 and onwards. No shorter prefix of an object is complete JSON, so each cut
  // is unreadable.
  for (std::size_t cut = 1; cut < Valid.size(); cut += cut < 40 ? 3 : 29) {
    cases.push_back({"truncated at " + std::to_string(cut), Valid.substr(0, cut), Outcome::Unreadable, ""});
  }
  cases.push_back({"last brace missing", Valid.substr(0, Valid.size() - 1), Outcome::Unreadable, ""});
  for (const char* text : {"", " \n\t", "null", "[]", "\"SaveData\"", "42", "{\"PlayerToken\":1}{}"}) {
    if (*text) cases.push_back({std::string("not an object: ") + text, text, Outcome::Unreadable, ""});
  }
  cases.push_back({"bytes that are not UTF-8", With("PlayerCode", "\"\xff\xfe\""), Outcome::Unreadable, ""});
  cases.push_back({"UTF-16 byte-order mark", "\xff\xfe" + Valid, Outcome::Unreadable, ""});
  // The parser skips this mark, unlike the UTF-16 one above, so the document stays valid.
  cases.push_back({"UTF-8 byte-order mark", "\xef\xbb\xbf" + Valid, Outcome::Accepted, ""});
  // The largest double is about 1.8e308, so parsing itself fails. The 1e20 used further down fits
  // a double and is refused only by validation.
  cases.push_back({"number overflowing a double", With("PlayerToken", "1e400"), Outcome::Unreadable, ""});
  // This case and the next pin the limit from both sides.
  cases.push_back({"nested as deep as allowed", Nested(VeltoSdkSaveData::MaxDepth), Outcome::Accepted, ""});
  cases.push_back({"nested one too deep", Nested(VeltoSdkSaveData::MaxDepth + 1), Outcome::Unreadable, ""});
  cases.push_back({"nested 100000 deep", Nested(100000), Outcome::Unreadable, ""});

  cases.push_back({"newer schema", With("schemaVersion", "2"), Outcome::Refused, ": schema version 2 is newer than 1"});
  for (const char* value : {"\"1\"", "1.5", "true", "null", "{}"}) {
    cases.push_back({std::string("schemaVersion ") + value, With("schemaVersion", value), Outcome::Refused,
                     ": schemaVersion is not an integer"});
  }
  // A negative number is still an integer, so it passes the type check and gets a message of its
  // own.
  cases.push_back({"schemaVersion -1", With("schemaVersion", "-1"), Outcome::Refused, ": schemaVersion is negative"});
  // A null member is refused like any wrong type; it does not count as absent.
  for (const char* value : {"5", "null", "{}", "[\"account-a\"]"}) {
    cases.push_back({std::string("SdkAccountId ") + value, With("SdkAccountId", value), Outcome::Refused,
                     ": SdkAccountId is not a string"});
  }
  for (const char* key : VeltoSdkWallet::NonNegativeIntegerKeys) {
    // The last two are whole numbers that are too large: 1e20 lies beyond the 64-bit range, and
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer holds.
    for (const char* value : {"-1", "2.5", "\"7\"", "true", "null", "[]", "1e20", "18446744073709551616"}) {
      cases.push_back({std::string(key) + " " + value, With(key, value), Outcome::Refused,
                       std::string(": field ") + key + " is not a non-negative integer"});
    }
  }
  // One above the largest int, 2147483647. This value and the next are valid non-negative
  // integers, so they reach the separate range check that PlayerToken has.
  cases.push_back({"PlayerToken 2^31", With("PlayerToken", "2147483648"), Outcome::Refused,
                   ": PlayerToken exceeds int range"});
  cases.push_back({"PlayerToken 2^63-1", With("PlayerToken", "9223372036854775807"), Outcome::Refused,
                   ": PlayerToken exceeds int range"});
  // A whole value written as a double passes, whereas 2.5 above does not.
  cases.push_back({"PlayerToken as an integral double", With("PlayerToken", "350.0"), Outcome::Accepted, ""});
  // The int limit does not apply to this field, which holds a millisecond timestamp.
  cases.push_back({"SdkWalletSavedAt 2^63-1", With("SdkWalletSavedAt", "9223372036854775807"), Outcome::Accepted, ""});
  for (const char* value : {"{}", "\"vt_tx_1\"", "null"}) {
    cases.push_back({std::string("SdkProcessedTx ") + value, With("SdkProcessedTx", value), Outcome::Refused,
                     ": SdkProcessedTx is not an array"});
  }
  // One bad entry is enough, even next to a good one as in the third value.
  for (const char* value : {"[1]", "[\"\"]", "[\"vt_tx_1\",null]", "[[\"vt_tx_1\"]]"}) {
    cases.push_back({std::string("SdkProcessedTx ") + value, With("SdkProcessedTx", value), Outcome::Refused,
                     ": SdkProcessedTx contains a non-string entry"});
  }
  for (const char* value : {"[]", "\"cp-1\"", "null"}) {
    cases.push_back({std::string("SdkPurchaseIntents ") + value, With("SdkPurchaseIntents", value), Outcome::Refused,
                     ": SdkPurchaseIntents is not an object"});
    cases.push_back({std::string("SdkRedeemReceipts ") + value, With("SdkRedeemReceipts", value), Outcome::Refused,
                     ": SdkRedeemReceipts is not an object"});
  }
  return cases;
}

class DamagedSaveTest : public testing::HostDataFixture {
 protected:
  // The transaction id is not among those in the base document, so the grant is a new one and not
  // a repeat, and the account matches its owner. What remains to decide the result is the state of
  // the save.
  static bool Grant(std::string& error) {
    bool already = false;
    std::int64_t granted = 0;
    return VeltoSdkWallet::ApplyRewards("vt_tx_new", "account-a", {{1, 5}}, error, already, granted);
  }
  // Takes a plain function pointer, so the lambda passed in cannot capture anything. Only standard
  // exceptions count; another kind would escape and fail the test.
  static bool Throws(void (*call)()) {
    try {
      call();
      return false;
    } catch (const std::exception&) {
      return true;
    }
  }
  // All cases of a test share one SetUp, so this clears what the previous case left: the loaded
  // store, the text kept aside and the log. Without it a later case could pass on an earlier one's
  // message or copy. The save itself is left alone because the test stores a new one straight
  // after.
  void Reset() {
    Prefs::ResetInstance();
    VeltoSdkSaveData::ClearCachedManager();
    engine::Engine::RunFrame();
    engine::PreferenceStore::Instance().DeleteKey(Prefs::UnreadableSaveDataKey);
    log.Clear();
  }
};

TEST_F(DamagedSaveTest, HostWritersRefuseDamagedDocumentsAndLeaveThemUntouched) {
  for (const Damaged& damaged : Cases()) {
    SCOPED_TRACE(damaged.name);
    Reset();
    Store(damaged.text);
    std::string error;
    const bool granted = Grant(error);
    if (damaged.outcome == Outcome::Accepted) {
      EXPECT_TRUE(granted) << error;
      // The grant has changed the save by now, so the checks below for an untouched document do
      // not apply.
      continue;
    }
    EXPECT_FALSE(granted);
    EXPECT_EQ(error, "corrupt_save");
    const std::string why = damaged.outcome == Outcome::Unreadable ? ": local save is not valid JSON" : damaged.problem;
    // Both kinds of damage return the same error code, so the log is what tells them apart, for
    // example "apply rewards: PlayerToken exceeds int range".
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "reward apply rejected: local save invalid: apply rewards" + why));

    // The intent is complete and belongs to the save's account, which leaves the damaged document
    // as the reason for the refusal.
    VeltoSdkWallet::PurchaseIntent intent;
    intent.ClientPurchaseId = "cp-2";
    intent.ProductId = "gems";
    intent.AccountId = "account-a";
    EXPECT_FALSE(VeltoSdkWallet::SavePurchaseIntent(intent));
    EXPECT_FALSE(VeltoSdkWallet::SaveRedeemReceipt("vt_gift_2", "{}", "account-a"));
    // A save that cannot be checked counts as having wallet activity, so damage is not mistaken
    // for an account with nothing recorded.
    EXPECT_TRUE(VeltoSdkWallet::HasRecordedWalletActivity());
    EXPECT_TRUE(Throws([] { VeltoSdkWallet::BuildSnapshot(); }));
    // Compared once after all the calls above, so a write by any of them would show here.
    EXPECT_EQ(Stored(), damaged.text) << "the damaged original is never overwritten";
  }
}

TEST_F(DamagedSaveTest, TheGameKeepsUnreadableTextAsideAndLoadsDamagedObjectsAsTheyAre) {
  for (const Damaged& damaged : Cases()) {
    SCOPED_TRACE(damaged.name);
    Reset();
    Store(damaged.text);
    LoadGameStore();
    Prefs& prefs = Prefs::Instance();
    ASSERT_TRUE(prefs.IsDataReady());
    const auto stored = VeltoSdkSaveData::ParseObject(Stored());
    ASSERT_TRUE(stored.has_value()) << "the game always stores an object";

    if (damaged.outcome == Outcome::Unreadable) {
      EXPECT_EQ(engine::PreferenceStore::Instance().Get(Prefs::UnreadableSaveDataKey), damaged.text);
      EXPECT_EQ(stored->size(), 6u) << "defaults only";
      // The base document holds 0 here, so a 1 shows that nothing was salvaged from the truncated
      // text.
      EXPECT_EQ(prefs.GetIntData(Prefs::FirstLogin), 1);
      continue;
    }
    EXPECT_FALSE(engine::PreferenceStore::Instance().HasKey(Prefs::UnreadableSaveDataKey));
    const auto original = VeltoSdkSaveData::ParseObject(damaged.text);
    ASSERT_TRUE(original.has_value());
    // Checks only the members of the original, since the game may add defaults for those that were
    // absent.
    for (const auto& member : original->items()) {
      EXPECT_EQ(stored->at(member.key()), member.value()) << member.key() << " is kept as it was";
    }
    if (damaged.outcome == Outcome::Refused) {
      // The host still refuses the loaded document and does not touch it.
      const std::string before = Stored();
      std::string error;
      EXPECT_FALSE(Grant(error));
      EXPECT_EQ(error, "corrupt_save");
      // Compared with the text as it stood after loading, because the game may already have added
      // members to the damaged original.
      EXPECT_EQ(Stored(), before);
    }
  }
}

}  // namespace
}  // namespace Brambly::Sdk
