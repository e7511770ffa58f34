/*
 * Checks the save document, a JSON object held in memory and stored as text under "SaveData". Init
 * lays the stored text over the defaults; after that a save or delete writes the whole document,
 * unless a SaveTogether group holds the write back until it ends. The tests fill the store before
 * Loaded(), change the document through Prefs and compare the stored text, the copy in memory and
 * the log. Faults makes chosen storage steps fail, to show what each of the two copies then holds.
 */
#include "game/core/NewGamesPlayersPrefsManagers.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/LogCapture.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PreferenceStore.h"
#include "game/ui/GameToast.h"
#include "tests/engine/core/EngineFixture.h"

namespace {

using Prefs = NewGamesPlayersPrefsManagers;
using Json = Prefs::Json;
using engine::LogLevel;

// Stored text is compared with this character by character, so the order of the members counts as
// much as their values.
constexpr const char* Defaults =
    R"({"FirstLogin":1,"PlayerCode":"","SoundOpen":1,"MusicOpen":1,"ShockOpen":1,"PlayerSkin":1})";

class PrefsTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::SceneManager::RegisterScene(0, [] {});
    engine::SceneManager::LoadScene(0);
  }
  void TearDown() override {
    // The document lives in this one instance, so it is dropped after each test; otherwise the
    // next test would start with a document already loaded.
    Prefs::ResetInstance();
    EngineFixture::TearDown();
  }

  static engine::PreferenceStore& Store() { return engine::PreferenceStore::Instance(); }
  static std::string Stored(const char* key = "SaveData") { return Store().GetString(key); }
  // Init reads the store, so a test has to put its text there before this call. To read a changed
  // store again, a test first calls ResetInstance.
  static Prefs& Loaded() {
    Prefs& prefs = Prefs::Instance();
    prefs.Init();
    return prefs;
  }
  static std::vector<std::string> ToastTexts() {
    std::vector<std::string> texts;
    // Without a toast object the list is simply empty. Shown and waiting entries are both taken,
    // so the result does not depend on how many are on screen at once.
    if (GameToast* toast = GameToast::Existing()) {
      for (const auto& entry : toast->Active()) texts.push_back(entry->text);
      for (const auto& entry : toast->Pending()) texts.push_back(entry->text);
    }
    return texts;
  }

  engine::LogCapture log;
};

TEST_F(PrefsTest, AFreshInstallStoresExactlyTheDefaultsInOrder) {
  Prefs& prefs = Loaded();
  EXPECT_TRUE(prefs.IsDataReady());
  EXPECT_EQ(Stored(), Defaults);
  EXPECT_EQ(prefs.GetRawJsonData(), Defaults);
}

TEST_F(PrefsTest, AStoredDocumentReplacesDefaultsAndKeepsItsOtherMembersInOrder) {
  // The defaults keep their places and take the stored values, so SoundOpen turns from 1 to 0
  // while MusicOpen stays 1. Members unknown to the defaults follow in their stored order.
  Store().SetString("SaveData",
                    R"({"SdkAccountId":"A","SoundOpen":0,"schemaVersion":1,"SdkProcessedTx":["t"],"FirstLogin":0})");
  Loaded();
  EXPECT_EQ(Stored(), R"({"FirstLogin":0,"PlayerCode":"","SoundOpen":0,"MusicOpen":1,"ShockOpen":1,"PlayerSkin":1,)"
                      R"("SdkAccountId":"A","schemaVersion":1,"SdkProcessedTx":["t"]})");
}

TEST_F(PrefsTest, ADamagedDocumentIsKeptAsideByteForByteAndTheGameStarts) {
  // The byte 0xFF occurs in no valid UTF-8 text and the object is never closed. Such text cannot
  // be rebuilt from parsed JSON, so the copy has to be made from the raw bytes.
  const std::string damaged = "{\"PlayerToken\":500,\"PlayerLevel\":\xFF 9";
  Store().SetString("SaveData", damaged);

  Prefs& prefs = Loaded();

  EXPECT_TRUE(prefs.IsDataReady());
  EXPECT_EQ(Stored(Prefs::UnreadableSaveDataKey), damaged);
  EXPECT_EQ(Stored(), Defaults);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "kept " + std::to_string(damaged.size()) + " bytes under \"SaveData.unreadable\""));

  // A later, different failure never overwrites the first copy.
  Prefs::ResetInstance();
  // This is valid JSON, but an array and not an object, so it counts as unreadable too. The plain
  // key is taken by the first copy, so this one goes under the suffix .1 and the next under .2.
  Store().SetString("SaveData", "[\"other\"]");
  Loaded();
  EXPECT_EQ(Stored(Prefs::UnreadableSaveDataKey), damaged);
  EXPECT_EQ(Stored("SaveData.unreadable.1"), "[\"other\"]");
  EXPECT_EQ(Stored(), Defaults);

  // An object nested too deep to handle safely is kept aside the same way instead of crashing every start.
  Prefs::ResetInstance();
  // 100000 arrays inside one another, each properly closed: the text is well formed, so its depth
  // alone is the reason it is set aside.
  const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  Store().SetString("SaveData", deep);
  Loaded();
  EXPECT_EQ(Stored("SaveData.unreadable.2"), deep);
  EXPECT_EQ(Stored(), Defaults);
}

TEST_F(PrefsTest, IntegerReadsAcceptOnlyIntegersAndReadAnythingElseAsZero) {
  // Digits in a string ("34") and a number without a fraction (5.0) count as integers. 2.5, other
  // text, true, an object and null do not, and 1099511627776 is 2 to the power of 40, beyond 32
  // bits.
  Store().SetString("SaveData", R"({"a":12,"b":-7,"c":"34","d":5.0,"e":2.5,"f":"abc","g":true,"h":{},"i":1099511627776,"j":null})");
  Prefs& prefs = Loaded();
  const std::pair<const char*, int> cases[] = {{"a", 12}, {"b", -7}, {"c", 34}, {"d", 5},  {"e", 0}, {"f", 0},
                                               {"g", 0},  {"h", 0},  {"i", 0},  {"j", 0}, {"absent", 0}};
  for (const auto& [key, expected] : cases) EXPECT_EQ(prefs.GetIntData(key), expected) << key;
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"e\" does not hold a 32-bit integer; read as 0"));
  // A string read of a number gives its digits, and an absent key reads as empty text.
  EXPECT_EQ(prefs.GetStringData("a"), "12");
  EXPECT_EQ(prefs.GetStringData("c"), "34");
  EXPECT_EQ(prefs.GetStringData("absent"), "");
  EXPECT_FLOAT_EQ(prefs.GetFloatData("e"), 2.5f);
  EXPECT_TRUE(prefs.GetData("absent").is_null());
}

TEST_F(PrefsTest, ARiseOfTheBalanceShowsOneCoinToastOnceNotificationsAreReady) {
  Prefs& prefs = Loaded();
  prefs.SaveData(Prefs::PlayerToken, 10);
  prefs.SaveData(Prefs::PlayerToken, 12);
  EXPECT_TRUE(ToastTexts().empty());  // not ready yet

  prefs.SetTokenNotificationsReady(true);
  // Of these three saves only the first is a rise, from 12 to 15, hence "+3". The second changes
  // nothing and the third is a fall. The 12 saved before notifications were ready is still the
  // balance the rise is measured from.
  prefs.SaveData(Prefs::PlayerToken, 15);
  prefs.SaveData(Prefs::PlayerToken, 15);
  prefs.SaveData(Prefs::PlayerToken, 14);
  EXPECT_EQ(ToastTexts(), std::vector<std::string>{"coin +3"});
  EXPECT_EQ(prefs.GetIntData(Prefs::PlayerToken), 14);
  EXPECT_EQ(Prefs::CoinToastText(7), "coin +7");
}

TEST_F(PrefsTest, DeletingAnAbsentKeyWritesNothing) {
  Prefs& prefs = Loaded();
  // The marker goes into the store without the document knowing, so any write would replace it.
  // Deleting the absent key leaves it there; deleting SoundOpen stores the document from memory
  // over it.
  Store().SetString("SaveData", "marker");
  prefs.DelectData("absent");
  EXPECT_EQ(Stored(), "marker");
  prefs.DelectData(Prefs::SoundOpen);
  EXPECT_EQ(Stored(), R"({"FirstLogin":1,"PlayerCode":"","MusicOpen":1,"ShockOpen":1,"PlayerSkin":1})");
}

TEST_F(PrefsTest, ApplyRawJsonReplacesTheWholeDocumentOrChangesNothing) {
  EXPECT_FALSE(Prefs::Instance().ApplyRawJsonData(R"({"PlayerToken":1})"));  // before Init
  Prefs& prefs = Loaded();
  // Valid JSON that is not an object is refused just like broken or empty text.
  for (const char* refused : {"[]", "{broken", "", "null", "3"}) {
    EXPECT_FALSE(prefs.ApplyRawJsonData(refused)) << refused;
  }
  EXPECT_EQ(Stored(), Defaults);
  EXPECT_EQ(prefs.GetRawJsonData(), Defaults);

  // Unlike Init, a replacement is not laid over the defaults: FirstLogin is gone from the document
  // and therefore reads as 0.
  EXPECT_TRUE(prefs.ApplyRawJsonData(R"({"PlayerToken":44})"));
  EXPECT_EQ(Stored(), R"({"PlayerToken":44})");
  EXPECT_EQ(prefs.GetIntData(Prefs::FirstLogin), 0);
}

// Store faults for one stretch of a test: `fails` says which file operations fail.
class Faults {
 public:
  using Step = engine::PreferenceStore::StorageStep;
  // The plan belongs to the store as a whole, so it holds for all its operations until the
  // destructor clears it. The tests put this object in a block of its own to limit the faults to
  // the calls inside.
  explicit Faults(std::function<bool(Step)> fails) {
    engine::PreferenceStore::SetStorageFaultPlan([fails = std::move(fails)](Step step) {
      return fails(step) ? engine::PreferenceStore::StorageFault::IoError : engine::PreferenceStore::StorageFault::None;
    });
  }
  ~Faults() { engine::PreferenceStore::SetStorageFaultPlan(nullptr); }
  // A copy would clear the shared plan when it is destroyed, while the first object still counts
  // on it.
  Faults(const Faults&) = delete;
  Faults& operator=(const Faults&) = delete;
};

TEST_F(PrefsTest, AGameWriteTheStoreRefusesIsLoggedKeptInMemoryAndStoredWithTheNextWrite) {
  Prefs& prefs = Loaded();
  {
    Faults disk([](Faults::Step) { return true; });
    prefs.SaveData(Prefs::PlayerScore, 120);
    prefs.DelectData(Prefs::SoundOpen);
  }
  // Neither change reached the store, although both are already made in memory.
  EXPECT_EQ(Stored(), Defaults);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "storing the save document failed after writing \"PlayerScore\""));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "storing the save document failed after deleting \"SoundOpen\""));
  EXPECT_EQ(prefs.GetIntData(Prefs::PlayerScore), 120) << "the game reads back what it wrote";
  EXPECT_EQ(prefs.GetIntData(Prefs::SoundOpen), 0);

  // The whole document is written, not just the new key, so the score and the deletion refused
  // earlier are stored along with PlayerExp.
  prefs.SaveData(Prefs::PlayerExp, 4);
  EXPECT_EQ(Stored(), R"({"FirstLogin":1,"PlayerCode":"","MusicOpen":1,"ShockOpen":1,"PlayerSkin":1,)"
                      R"("PlayerScore":120,"PlayerExp":4})");
}

TEST_F(PrefsTest, ChangesSavedTogetherReachTheStoreInOneWriteWhenTheOutermostGroupEnds) {
  Prefs& prefs = Loaded();
  prefs.SaveTogether([&prefs] {
    prefs.SaveData(Prefs::GameScore, 60);
    // The end of this inner group must not write: the outer group still has a deletion to come,
    // and all three changes belong in one stored document.
    prefs.SaveTogether([&prefs] { prefs.SaveCardNumberInfo({1, -1}); });
    EXPECT_EQ(Stored(), Defaults) << "an inner group ends inside the outer one";
    prefs.DelectData(Prefs::SoundOpen);
    EXPECT_EQ(Stored(), Defaults);
  });
  EXPECT_EQ(Stored(), R"({"FirstLogin":1,"PlayerCode":"","MusicOpen":1,"ShockOpen":1,"PlayerSkin":1,)"
                      R"("GameScore":60,"CardNumberList":[1,-1]})");

  {
    Faults disk([](Faults::Step) { return true; });
    // The group fails as a single write, so the log speaks of several keys together and names none
    // of them.
    prefs.SaveTogether([&prefs] { prefs.SaveData(Prefs::PlayerExp, 4); });
  }
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "storing the save document failed after writing \"several keys together\""));
  // The faults are over, so a write would succeed here. PlayerExp still missing from the store
  // shows that the empty group did not try one.
  prefs.SaveTogether([] {});
  EXPECT_FALSE(Json::parse(Stored()).contains(Prefs::PlayerExp)) << "a group that changed nothing stores nothing";
  EXPECT_EQ(prefs.GetIntData(Prefs::PlayerExp), 4);
  prefs.SaveData(Prefs::PlayerLevel, 2);
  EXPECT_EQ(Json::parse(Stored())[Prefs::PlayerExp], 4) << "the refused group is stored with the next write";
}

TEST_F(PrefsTest, AReplacementThatDoesNotReachTheDiskIsUndone) {
  Prefs& prefs = Loaded();
  const Json replacement = Json::parse(R"({"PlayerToken":9})");
  {
    // Only the sync fails, so the old document can still be written back after the replacement,
    // and both the store and memory end on the defaults.
    Faults syncs([](Faults::Step step) { return step == Faults::Step::Sync; });
    EXPECT_FALSE(prefs.ApplyJsonData(replacement));
  }
  EXPECT_EQ(Stored(), Defaults);
  EXPECT_EQ(prefs.GetRawJsonData(), Defaults);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be flushed to disk; the previous document is put back"));

  {
    // Once a sync has failed no write commits either: the previous document can come back in memory only,
    // and the next game write stores it.
    bool synced = false;
    // `synced` stays true once the first sync has been seen. The write of the replacement comes
    // before that and gets through; its sync fails, and so does every step after it, including the
    // write meant to put the old document back.
    Faults disk([&synced](Faults::Step step) { return (synced = synced || step == Faults::Step::Sync); });
    EXPECT_FALSE(prefs.ApplyJsonData(replacement));
  }
  // The two copies differ from here until the next save: memory is back on the defaults, while the
  // store holds the replacement.
  EXPECT_EQ(prefs.GetRawJsonData(), Defaults);
  EXPECT_EQ(Stored(), R"({"PlayerToken":9})");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the store keeps the replacement until the next write"));
  prefs.SaveData(Prefs::PlayerExp, 1);
  EXPECT_EQ(Stored(), R"({"FirstLogin":1,"PlayerCode":"","SoundOpen":1,"MusicOpen":1,"ShockOpen":1,)"
                      R"("PlayerSkin":1,"PlayerExp":1})");

  // With the faults gone an array is still refused for not being an object, and the replacement
  // that failed twice is now accepted.
  EXPECT_FALSE(prefs.ApplyJsonData(Json::array()));
  EXPECT_TRUE(prefs.ApplyJsonData(replacement));
  EXPECT_EQ(Stored(), R"({"PlayerToken":9})");
}

TEST_F(PrefsTest, AnAccountSwitchResetsMemoryOnly) {
  Prefs& prefs = Loaded();
  prefs.SaveData(Prefs::PlayerToken, 300);
  prefs.SetTokenNotificationsReady(true);
  // This text holds the balance of 300, so finding it unchanged shows that the reset did not store
  // the defaults it put in memory.
  const std::string before = Stored();

  prefs.ResetForAccountSwitch();

  EXPECT_EQ(prefs.GetIntData(Prefs::PlayerToken), 0);
  EXPECT_FALSE(prefs.TokenNotificationsReady());
  EXPECT_EQ(prefs.GetRawJsonData(), Defaults);
  EXPECT_EQ(Stored(), before);
}

TEST_F(PrefsTest, WritesBeforeInitAreRefused) {
  // Instance() is used directly because Loaded() would call Init. A write let through at this
  // point would store a document that had never been combined with what the store already held.
  Prefs& prefs = Prefs::Instance();
  prefs.SaveData(Prefs::PlayerToken, 5);
  EXPECT_FALSE(Store().HasKey("SaveData"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "write of \"PlayerToken\" before the save document was loaded"));
  EXPECT_EQ(prefs.GetIntData(Prefs::PlayerToken), 0);
}

TEST_F(PrefsTest, GameListsUseTheirEncodings) {
  Prefs& prefs = Loaded();
  // The empty list in the middle is left out, so the list saved third comes back as the second:
  // positions are not kept across an empty entry.
  prefs.SaveMergeNumberInfo({{3, 2, 3, 1, 2}, {}, {2, 5, 1, 4, 5}});
  prefs.SaveCardNumberInfo({1, -1, 2});
  prefs.SaveDiamondInfo({{0, 1}, {3, 4}});
  const Json doc = Json::parse(Stored());
  EXPECT_EQ(doc["MergeNumberList"].dump(), "[[3,2,3,1,2],[2,5,1,4,5]]");
  EXPECT_EQ(doc["CardNumberList"].dump(), "[1,-1,2]");
  EXPECT_EQ(doc["DiamondList"].dump(),
            R"([{"DiamondColumnIndex":0,"DiamondLineIndex":1},{"DiamondColumnIndex":3,"DiamondLineIndex":4}])");
  EXPECT_EQ(prefs.GetMergeNumberInfo(), (std::vector<std::vector<int>>{{3, 2, 3, 1, 2}, {2, 5, 1, 4, 5}}));
  EXPECT_EQ(prefs.GetCardNumberInfo(), (std::vector<int>{1, -1, 2}));
  EXPECT_EQ(prefs.GetNewDiamondsMergeDatas(), (std::vector<NewDiamondsMergeDatas>{{0, 1}, {3, 4}}));

  // An empty list removes its key instead of storing [], and an absent key reads back as an empty
  // list.
  prefs.SaveCardNumberInfo({});
  prefs.SaveDiamondInfo({});
  const Json after = Json::parse(Stored());
  EXPECT_FALSE(after.contains("CardNumberList"));
  EXPECT_FALSE(after.contains("DiamondList"));
  EXPECT_TRUE(prefs.GetNewDiamondsMergeDatas().empty());
}

TEST_F(PrefsTest, SectionsOfOlderDocumentsReadAndWrite) {
  Prefs& prefs = Loaded();
  EXPECT_EQ(prefs.GetShopGoodsData(3), 0);
  // Each call adds one to the count for that number, so two calls for 3 give 2.
  prefs.SaveShopData(3);
  prefs.SaveShopData(3);
  EXPECT_EQ(prefs.GetShopGoodsData(3), 2);

  // Both start with values the document does not hold, to show that the call overwrites them even
  // when no sign-in was ever saved.
  std::string time = "stale";
  int count = -1;
  prefs.GetSignInData(time, count);
  EXPECT_EQ(time, "");
  EXPECT_EQ(count, 0);
  prefs.SaveSignInData("2024-05-01", 4);
  prefs.GetSignInData(time, count);
  EXPECT_EQ(time, "2024-05-01");
  EXPECT_EQ(count, 4);

  prefs.SaveSingleSignInData(2, 6);
  EXPECT_EQ(prefs.GetSingleSignInData(2), 6);
  EXPECT_EQ(prefs.GetSingleSignInData(5), 0);

  prefs.SaveTasksData(8, 3);
  EXPECT_EQ(prefs.GetNewvTasksDatas(8), 3);
  EXPECT_EQ(prefs.GetNewvTasksDatas(9), 0);

  prefs.SaveNewvSkinsDatas({1, 4});
  EXPECT_EQ(prefs.GetSkinsData(), (std::vector<int>{1, 4}));

  const Json doc = Json::parse(Stored());
  // The sections use number keys written as text but differ in their values: ShopData holds
  // numbers, SingleSignInCount holds numbers as strings, and TasksData is a string that itself
  // contains JSON. That is why the last one is compared as a string and not through dump().
  // Changing one of these forms would break reading the documents that already use it.
  EXPECT_EQ(doc["ShopData"].dump(), R"({"3":2})");
  EXPECT_EQ(doc["SignInData"].dump(), R"({"SignInTime":"2024-05-01","SignInCount":4})");
  EXPECT_EQ(doc["SingleSignInCount"].dump(), R"({"2":"6"})");
  EXPECT_EQ(doc["TasksData"], R"({"8":3})");
}

}  // namespace
