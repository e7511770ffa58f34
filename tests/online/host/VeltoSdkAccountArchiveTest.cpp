/*
 * Checks how saves and ledgers move between the active save and a per-account archive, both of
 * them JSON texts in the preference store. An archive entry is filed under the digest of its
 * account and holds the account, a time, and optionally a whole save and the ledgers. Tests seed
 * the two texts, then sign an account in through PrepareForAccount or call the archiving, merging
 * and start-up steps directly. Results are read back from the store, so the checks concern what
 * was written. The JSON type keeps insertion order and compares by it, so the order of fields in
 * expected values matters.
 */
#include "online/host/VeltoSdkAccountArchive.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Clock.h"
#include "engine/platform/PreferenceStore.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkWallet.h"
#include "tests/online/host/HostDataFixture.h"

namespace Brambly::Sdk {
namespace {

using Archive = VeltoSdkAccountArchive;
using Json = nlohmann::ordered_json;
using engine::LogLevel;

// A save with progress (a score), owned by `owner` when not empty, with one processed transaction.
Json ProgressSave(const std::string& owner, const std::string& tx, int score = 120) {
  // The score is what makes this a save with progress. A token balance and a cleared first-login
  // mark do not count as such, as the test of own progress below shows.
  Json save = {{"FirstLogin", 0}, {"PlayerScore", score}, {"PlayerToken", 200}, {"schemaVersion", 1}};
  // Leaving the field out, instead of storing an empty string, gives a save that has no owner yet.
  if (!owner.empty()) save["SdkAccountId"] = owner;
  save["SdkProcessedTx"] = Json::array({tx});
  return save;
}

class AccountArchiveTest : public testing::HostDataFixture {
 protected:
  static Json StoreJson() {
    const std::string text = engine::PreferenceStore::Instance().GetString(Archive::ArchivePrefsKey);
    // A store that was not written yet reads as an empty text, which the parser would reject, so
    // it becomes an empty object.
    return text.empty() ? Json::object() : Json::parse(text);
  }
  static void WriteStore(const Json& store) {
    engine::PreferenceStore::Instance().SetString(Archive::ArchivePrefsKey, store.dump());
  }
  static Json EntryOf(const std::string& account) {
    const Json store = StoreJson();
    const auto found = store.find(Archive::HashAccount(account));
    // A missing entry comes back as null. Asking null whether it contains a field gives false, so
    // checks that a save is gone also hold when there is no entry.
    return found == store.end() ? Json() : *found;
  }
  // Replaces the account's whole entry and leaves the others alone. The account and the default
  // time are added after the given fields, an order that later comparisons rely on.
  static void PutEntry(const std::string& account, Json entry) {
    Json store = StoreJson();
    entry["a"] = account;
    if (!entry.contains("t")) entry["t"] = StartMs;
    store[Archive::HashAccount(account)] = std::move(entry);
    WriteStore(store);
  }
  // Signs `account` in and prepares its save.
  bool SignIn(const std::string& account) {
    // The signed-in user is set before preparing, so the SDK and the archive speak of the same
    // account.
    sdk->userId = account;
    return Archive::PrepareForAccount(account);
  }
};

TEST_F(AccountArchiveTest, AccountKeyIsTheFullLowerCaseDigestOfTheIdentifier) {
  // The digest is the key under which entries are stored. A different length or letter case would
  // leave existing entries unfindable.
  EXPECT_EQ(Archive::HashAccount(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Archive::HashAccount("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(AccountArchiveTest, SigningInOverAnotherAccountsProgressArchivesItAndStartsTheNewAccountFromItsOwnRecord) {
  struct Case {
    const char* name;
    Json entryOfB;     // null: B has no entry
    Json expectActive;  // null: no save at all
  };
  const Json bSave = ProgressSave("B", "tx-b", 77);
  // The three things the archive can know about B lead to three starts: its own save as it was, a
  // minimal first-login save that carries its ledgers, or no save at all.
  const Case cases[] = {
      {"archived save", Json{{"save", bSave.dump()}}, bSave},
      {"ledgers only", Json{{"tx", {"tx-b"}}},
       Json{{"FirstLogin", 1}, {"SdkAccountId", "B"}, {"SdkProcessedTx", {"tx-b"}}, {"schemaVersion", 1}}},
      {"no record", Json(), Json()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, because the entry made for A in the previous one would otherwise
    // still be there and could satisfy the checks.
    WriteStore(Json::object());
    if (!c.entryOfB.is_null()) PutEntry("B", c.entryOfB);
    const Json aSave = ProgressSave("A", "tx-a");
    Store(aSave.dump());

    EXPECT_TRUE(SignIn("B"));

    const Json entryA = EntryOf("A");
    EXPECT_EQ(entryA["a"], "A");
    EXPECT_EQ(Json::parse(entryA["save"].get<std::string>()), aSave);
    // The ledger is stored beside the save as well as inside it, so it stays with the account
    // after the save has been restored and removed from the entry.
    EXPECT_EQ(entryA["tx"], Json::array({"tx-a"}));
    if (c.expectActive.is_null()) {
      EXPECT_EQ(Stored(), "");
    } else {
      EXPECT_EQ(StoredJson(), c.expectActive);
    }
    EXPECT_FALSE(EntryOf("B").contains("save")) << "a restored save leaves the archive";
    // The log names accounts by a short hash, not by their identifiers.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "active save belongs to another account; archiving: owner=" +
                                                    VeltoSdkLog::Hash8("A") + " current=" + VeltoSdkLog::Hash8("B")));
  }
}

TEST_F(AccountArchiveTest, ASaveWithoutOwnerIsKeptAndStampedAndAnEmptyOneGivesWayToTheArchivedSave) {
  Store(ProgressSave("", "tx-1").dump());
  EXPECT_TRUE(SignIn("A"));
  Json expected = ProgressSave("A", "tx-1");
  // Equality depends on field order, and the owner is stamped at the end of the save. Erasing and
  // adding it again moves it there in the expected value.
  expected.erase("SdkAccountId");
  expected["SdkAccountId"] = "A";
  EXPECT_EQ(StoredJson(), expected);

  const Json archived = ProgressSave("A", "tx-2", 900);
  PutEntry("A", Json{{"save", archived.dump()}});
  // This save has no progress, so the archived one with score 900 may replace it. A score here
  // would have kept it active.
  Store(R"({"FirstLogin":1,"schemaVersion":1})");
  EXPECT_TRUE(SignIn("A"));
  EXPECT_EQ(StoredJson(), archived);
  EXPECT_FALSE(EntryOf("A").contains("save"));
}

TEST_F(AccountArchiveTest, KeepingTheActiveSaveStillDropsTheArchivedCopy) {
  PutEntry("A", Json{{"save", ProgressSave("A", "old", 5).dump()}, {"tx", {"old"}}});
  // The active save has progress of its own, so its score of 120 stands against the archived 5.
  Store(ProgressSave("A", "new").dump());
  EXPECT_TRUE(SignIn("A"));
  EXPECT_EQ(StoredJson()["PlayerScore"], 120);
  // The ledgers are joined even though the archived save is not used, with the active keys first.
  // Losing "old" would let that transaction be granted again.
  EXPECT_EQ(StoredJson()["SdkProcessedTx"], Json::array({"new", "old"}));
  // The entry loses its save and keeps its ledger. A copy left behind could later bring back the
  // older score.
  EXPECT_EQ(EntryOf("A"), Json({{"tx", {"old"}}, {"a", "A"}, {"t", StartMs}}));
}

TEST_F(AccountArchiveTest, ReceiptsKeepTheFurthestStateAndIntentsAreOnlyAdded) {
  struct Case {
    Json active;  // null: the active save lacks the receipt
    Json archived;
    const char* expectState;
  };
  // Applied outranks rejected, which outranks pending, whichever side holds it. An unknown state
  // does not displace a rejected one, and a receipt the active save lacks is taken over.
  const Case cases[] = {
      {Json{{"s", "pending"}}, Json{{"s", "applied"}}, "applied"},
      {Json{{"s", "applied"}}, Json{{"s", "pending"}}, "applied"},
      {Json{{"s", "rejected"}}, Json{{"s", "applied"}}, "applied"},
      {Json{{"s", "pending"}}, Json{{"s", "rejected"}}, "rejected"},
      {Json{{"s", "rejected"}}, Json{{"s", "weird"}}, "rejected"},
      {Json(), Json{{"s", "pending"}}, "pending"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archived.dump() + " over " + c.active.dump());
    Json active = {{"SdkRedeemReceipts", Json::object()}};
    // Set only when the case has one: a stored null would be a receipt of its own and not a
    // missing one.
    if (!c.active.is_null()) active["SdkRedeemReceipts"]["r1"] = c.active;
    const Json entry = {{"rr", {{"r1", c.archived}}}};
    const bool changed = Archive::MergeFacts(active, entry);
    EXPECT_EQ(active["SdkRedeemReceipts"]["r1"]["s"], c.expectState);
    // The returned flag must tell whether the receipt really changed, including the case where it
    // was added.
    EXPECT_EQ(changed, active["SdkRedeemReceipts"]["r1"] != c.active);
  }

  Json active = {{"SdkPurchaseIntents", {{"p1", {{"s", "pending"}}}}}};
  // Unlike receipts, an intent that exists on both sides is not advanced: p1 stays pending
  // although the archive says verified, and only p2 is new.
  const Json entry = {{"pi", {{"p1", {{"s", "verified"}}}, {"p2", {{"s", "pending"}}}}}};
  EXPECT_TRUE(Archive::MergeFacts(active, entry));
  EXPECT_EQ(active["SdkPurchaseIntents"],
            Json({{"p1", {{"s", "pending"}}}, {"p2", {{"s", "pending"}}}}));
  EXPECT_FALSE(Archive::MergeFacts(active, entry)) << "a second merge has nothing to add";
}

TEST_F(AccountArchiveTest, ProcessedKeysMergeWithoutRepeatsAndAFullListStaysAsItIs) {
  Json active = {{"SdkProcessedTx", {"a", "b"}}};
  // Of the four archived values "b" is already known, the empty string and the number are no
  // usable keys, and "c" alone is added.
  EXPECT_TRUE(Archive::MergeFacts(active, Json{{"tx", {"b", "", 7, "c"}}}));
  EXPECT_EQ(active["SdkProcessedTx"], Json::array({"a", "b", "c"}));

  Json full = {{"SdkProcessedTx", Json::array()}};
  // With 500 keys the list is full. New keys are then turned away instead of pushing out older
  // ones, and the merge reports no change.
  for (int i = 0; i < 500; ++i) full["SdkProcessedTx"].push_back("k" + std::to_string(i));
  const Json before = full;
  EXPECT_FALSE(Archive::MergeFacts(full, Json{{"tx", {"x", "y"}}}));
  EXPECT_EQ(full, before);
}

TEST_F(AccountArchiveTest, AFifthAccountPrunesTheOldestEntry) {
  const char* accounts[] = {"c", "a", "e", "b"};
  // The oldest time belongs to "a", which is written second, so removing the first entry written
  // would take "c" and fail the test.
  const std::int64_t times[] = {StartMs + 30, StartMs + 10, StartMs + 50, StartMs + 20};
  for (int i = 0; i < 4; ++i) PutEntry(accounts[i], Json{{"tx", {"t"}}, {"t", times[i]}});
  // Moves the clock past the seeded times, so the entry made for "d" is the newest of the five.
  engine::Clock::SetOverrideMs(StartMs + 60);
  Store(ProgressSave("d", "tx-d").dump());
  sdk->userId = "d";
  ASSERT_TRUE(Archive::ArchiveFacts("d"));

  const Json store = StoreJson();
  EXPECT_EQ(store.size(), 4u);
  EXPECT_FALSE(store.contains(Archive::HashAccount("a")));
  for (const char* kept : {"b", "c", "d", "e"}) EXPECT_TRUE(store.contains(Archive::HashAccount(kept))) << kept;
  // One warning means a single entry was pruned, which is enough to get from five back to four.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "archive pruned oldest account entry"));
}

// The account signing in has the oldest of four entries; archiving the save it replaces makes a fifth, and
// the prune must take another one, not the entry that is about to be read.
TEST_F(AccountArchiveTest, TheAccountSigningInKeepsItsOldestEntryWhenTheOutgoingSaveMakesAFifth) {
  // At 10 this is the oldest, against 20 for the other three and 60 for the entry about to be made
  // for "d". Pruning by age alone would take it.
  PutEntry("a", Json{{"tx", {"tx-a"}}, {"save", ProgressSave("a", "tx-a", 345).dump()}, {"t", StartMs + 10}});
  for (const char* other : {"b", "c", "e"}) PutEntry(other, Json{{"tx", {"t"}}, {"t", StartMs + 20}});
  engine::Clock::SetOverrideMs(StartMs + 60);
  Store(ProgressSave("d", "tx-d").dump());

  ASSERT_TRUE(SignIn("a"));
  ASSERT_FALSE(Stored().empty()) << "the entry's save was pruned before it was read";
  EXPECT_EQ(Json::parse(Stored()).value("PlayerScore", 0), 345);
  EXPECT_TRUE(StoreJson().contains(Archive::HashAccount("d"))) << "the outgoing save is archived";
}

TEST_F(AccountArchiveTest, ArchivingFactsUsesTheOwnerForAnEmptyIdAndKeepsEarlierFactsOverEmptyLedgers) {
  Store(ProgressSave("A", "tx-a").dump());
  // With no account given, the owner named in the active save is used.
  EXPECT_TRUE(Archive::ArchiveFacts(""));
  EXPECT_EQ(EntryOf("A"), Json({{"a", "A"}, {"t", StartMs}, {"tx", {"tx-a"}}}));
  EXPECT_EQ(StoredJson(), ProgressSave("A", "tx-a")) << "archiving facts leaves the active save alone";

  // An empty ledger in the active save says nothing new, so it must not wipe the transactions
  // archived before.
  Store(R"({"SdkAccountId":"A","SdkProcessedTx":[]})");
  EXPECT_TRUE(Archive::ArchiveFacts("A"));
  EXPECT_EQ(EntryOf("A")["tx"], Json::array({"tx-a"}));

  Store(R"({"SdkAccountId":"N","PlayerScore":4})");
  // Having nothing to archive is a success, unlike the two refusals below, where there is no
  // account to file under or no save to read.
  EXPECT_TRUE(Archive::ArchiveFacts("N"));
  EXPECT_TRUE(EntryOf("N").is_null()) << "an account without facts gets no entry";

  Store(R"({"PlayerScore":4})");
  EXPECT_FALSE(Archive::ArchiveFacts(""));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "archive facts skipped: account is empty"));
  Store("");
  EXPECT_FALSE(Archive::ArchiveFacts("A"));
}

// A sign-out whose save the cloud does not hold keeps it with the account, for its next sign-in.
TEST_F(AccountArchiveTest, ArchivingFactsWithTheSaveKeepsOnlyASaveWithProgressAndGivesItBackAtSignIn) {
  Store(R"({"SdkAccountId":"N","FirstLogin":1})");
  // The second argument asks for the save to be kept along with the ledgers.
  EXPECT_TRUE(Archive::ArchiveFacts("N", true));
  EXPECT_TRUE(EntryOf("N").is_null()) << "a save without progress has nothing to keep";

  Store(ProgressSave("A", "tx-a").dump());
  EXPECT_TRUE(Archive::ArchiveFacts("A", true));
  EXPECT_EQ(Json::parse(EntryOf("A")["save"].get<std::string>()), ProgressSave("A", "tx-a"));
  EXPECT_EQ(EntryOf("A")["tx"], Json::array({"tx-a"}));
  // Removes the active save, so what the next sign-in finds can have come from the archive alone.
  VeltoSdkWallet::ClearAccountData();

  ASSERT_TRUE(SignIn("A"));
  EXPECT_EQ(StoredJson(), ProgressSave("A", "tx-a"));
  EXPECT_FALSE(EntryOf("A").contains("save"));

  // B signed in (a switch) and out again before the host prepared it: the active save is still A's.
  EXPECT_TRUE(Archive::ArchiveFacts("B", true));
  EXPECT_TRUE(EntryOf("B").is_null()) << "A's save is not filed as B's";
  // The save goes to the owner it names, even though the call was made for B.
  EXPECT_EQ(Json::parse(EntryOf("A")["save"].get<std::string>()), ProgressSave("A", "tx-a"));
}

TEST_F(AccountArchiveTest, BadInputIsRefusedWithAReasonAndNothingIsLost) {
  EXPECT_FALSE(Archive::PrepareForAccount(""));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "prepare account skipped: account is empty"));

  // A corrupt archive reads as empty and is replaced at the next write.
  engine::PreferenceStore::Instance().SetString(Archive::ArchivePrefsKey, "[not json");
  Store(ProgressSave("A", "tx-a").dump());
  EXPECT_TRUE(SignIn("B"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "archive store is corrupt; starting with empty archive"));
  // The new entry shows that the unreadable archive did not block writing, so the outgoing save
  // was still kept.
  EXPECT_EQ(EntryOf("A")["tx"], Json::array({"tx-a"}));

  // An archived save that fails validation is ignored, not deleted.
  PutEntry("C", Json{{"save", R"({"PlayerToken":-5})"}, {"tx", {"tx-c"}}});
  EXPECT_TRUE(SignIn("C"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "archived save is invalid: "));
  // The ledger of the same entry is still used, so C starts with a new save of its own instead of
  // the rejected one.
  EXPECT_EQ(StoredJson()["SdkAccountId"], "C");
  EXPECT_EQ(EntryOf("C")["save"], R"({"PlayerToken":-5})");

  // An archived save that names another owner clears the active save rather than show it.
  PutEntry("D", Json{{"save", ProgressSave("X", "tx-x").dump()}});
  Store(R"({"FirstLogin":1})");
  // The active save has neither owner nor progress, so the archive is consulted, and the entry
  // filed for D turns out to hold a save of X.
  EXPECT_FALSE(SignIn("D"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "archived save owner mismatch: " + VeltoSdkLog::Hash8("X")));
  EXPECT_EQ(Stored(), "");

  // A corrupt active save is left for the game to set aside.
  Store("{broken");
  EXPECT_FALSE(SignIn("A"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "prepare account failed: "));
  // The archive holds a record for A by now, yet the damaged text is not overwritten with it.
  EXPECT_EQ(Stored(), "{broken");
}

TEST_F(AccountArchiveTest, GameDataInitialisationStampsTheOwnerAndMergesTheArchivedLedgers) {
  sdk->userId = "A";
  // The archive knows this receipt as applied while the save loaded by the game still has it
  // pending, so start-up has a state to carry over.
  PutEntry("A", Json{{"rr", {{"r1", {{"s", "applied"}}}}}});
  Store(R"({"PlayerToken":3,"SdkRedeemReceipts":{"r1":{"s":"pending"}}})");
  EXPECT_TRUE(Archive::OnGameDataInitialized());
  // Compared as text, which also fixes the order: existing fields stay in place, while the schema
  // version and the owner are appended.
  EXPECT_EQ(Stored(), R"({"PlayerToken":3,"SdkRedeemReceipts":{"r1":{"s":"applied"}},"schemaVersion":1,)"
                      R"("SdkAccountId":"A"})");

  sdk->userId = "B";
  // The save was stamped for A just before, so B must not go on with it.
  EXPECT_FALSE(Archive::OnGameDataInitialized());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "game data owner mismatch: owner=" + VeltoSdkLog::Hash8("A")));
  sdk->userId = "";
  // With nobody signed in, the owner cannot be confirmed, and the answer is again false.
  EXPECT_FALSE(Archive::OnGameDataInitialized());
}

// A save rebuilt after a sign-out holds only ledgers the archive gave back; they make it no progress of its own.
TEST_F(AccountArchiveTest, LedgersGivenBackByTheArchiveAreNoProgressOfTheSavesOwn) {
  sdk->userId = "A";
  PutEntry("A", Json{{"tx", {"t1", "t2"}},
                     {"pi", {{"c1", {{"s", "verified"}}}}},
                     {"rr", {{"r1", {{"s", "applied"}}}}}});
  // Holds a ledger that differs from the rebuilt save's. The case that changes the owner to B uses
  // it to show that the comparison is made with the owner's entry.
  PutEntry("B", Json{{"tx", {"t9"}}});
  const Json rebuilt = {{"FirstLogin", 0}, {"PlayerToken", 200}, {"GiveToken", 1}, {"SdkAccountId", "A"},
                        {"SdkProcessedTx", {"t1", "t2"}}, {"SdkPurchaseIntents", {{"c1", {{"s", "verified"}}}}},
                        {"SdkRedeemReceipts", {{"r1", {{"s", "applied"}}}}}};
  const auto with = [&rebuilt](const Json& patch) {
    Json document = rebuilt;
    // A merge patch removes a field given as null, replaces arrays whole and merges objects. The
    // list t1, t3 therefore takes the place of t1, t2, while the receipt r2 joins r1.
    document.merge_patch(patch);
    return document.dump();
  };
  struct Case {
    std::string document;
    bool ownProgress;
    const char* why;
  };
  for (const Case& c : {
           Case{rebuilt.dump(), false, "only the archive's ledgers"},
           Case{with({{"SdkAccountId", nullptr}}), false, "no owner: the signed-in account's entry"},
           Case{with({{"SdkProcessedTx", {"t1", "t3"}}}), true, "a grant the archive does not know"},
           Case{with({{"SdkRedeemReceipts", {{"r2", {{"s", "pending"}}}}}}), true, "a receipt the archive lacks"},
           Case{with({{"PlayerScore", 40}}), true, "a score of its own"},
           Case{with({{"SdkWalletSavedAt", StartMs}}), true, "a grant made on this save"},
           Case{with({{"SdkAccountId", "B"}}), true, "B's entry holds other ledgers"},
           Case{with({{"SdkAccountId", "C"}}), true, "no entry: ledgers count as the wallet says"},
           Case{R"({"FirstLogin":0,"PlayerToken":200,"GiveToken":1})", false, "a fresh save"},
           Case{"{}", false, "nothing"},
       }) {
    EXPECT_EQ(Archive::HoldsOwnProgress(c.document), c.ownProgress) << c.why;
  }
  // A save that fails validation throws instead of answering false, so a caller cannot mistake it
  // for one without progress.
  EXPECT_THROW(Archive::HoldsOwnProgress(R"({"PlayerToken":-1})"), std::exception) << "validation still refuses";
}

class EditorAccountArchiveTest : public testing::EditorHostFixture {};

TEST_F(EditorAccountArchiveTest, GameDataInitialisationOffADeviceTouchesNothing) {
  Store(R"({"PlayerToken":3})");
  // Off a device the step reports success without adding the schema version and owner that the
  // device test above expects.
  EXPECT_TRUE(Archive::OnGameDataInitialized());
  EXPECT_EQ(Stored(), R"({"PlayerToken":3})");
}

}  // namespace
}  // namespace Brambly::Sdk
