/*
 * Checks the snapshots exchanged with the SDK library: built from the local save, migrated, judged
 * for content and applied over the local save. Most tests call the wallet directly; others go
 * through the snapshot provider, the last one by way of the proxy registered with the bridge.
 * Ownership runs through all of it: the SdkAccountId in the text is compared with the signed-in
 * user, and a mismatch throws. After a refused apply the stored text must be what it was before
 * and no listener may have been told.
 */
#include <gtest/gtest.h>

#include "online/binding/FormatException.h"
#include "online/binding/InvalidOperationException.h"
#include "online/host/UnsupportedVersionException.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkSnapshotProviderImpl.h"
#include "online/host/VeltoSdkWallet.h"
#include "tests/online/host/HostDataFixture.h"

namespace Brambly::Sdk {
namespace {

using Wallet = VeltoSdkWallet;

// Runs the call and returns the message of the expected exception type. Another type escapes and
// fails the test, and a call that does not throw returns a text that matches no expected message,
// so one comparison checks both type and wording.
template <typename Error, typename F>
std::string MessageOf(F&& call) {
  try {
    call();
  } catch (const Error& error) {
    return error.what();
  }
  return "<no error>";
}

class SnapshotTest : public testing::HostDataFixture {
 protected:
  void SetUp() override {
    HostDataFixture::SetUp();
    // The base setup runs first. GoogleTest makes a new fixture object per test, so the counter
    // starts at 0 each time.
    Wallet::WalletChanged.Subscribe([this] { ++walletChanged; });
  }
  int walletChanged = 0;
};

// A signed-in user alone does not produce a stamped document; without a save the result stays an
// empty object.
TEST_F(SnapshotTest, BuildGivesEmptyObjectWithoutASave) {
  sdk->userId = "A";
  EXPECT_EQ(Wallet::BuildSnapshot(), "{}");
  EXPECT_EQ(VeltoSdkSnapshotProviderImpl().BuildSnapshot(), "{}");
}

TEST_F(SnapshotTest, BuildStampsAnOwnerlessSaveWithTheSignedInAccountOnlyInTheSnapshot) {
  const std::string local = R"({"PlayerToken":5,"schemaVersion":1})";
  Store(local);
  sdk->userId = "A";
  EXPECT_EQ(Wallet::BuildSnapshot(), R"({"PlayerToken":5,"schemaVersion":1,"SdkAccountId":"A"})");
  // The owner is added to the returned text, after the existing members, and is not written back
  // to the save.
  EXPECT_EQ(Stored(), local);
}

TEST_F(SnapshotTest, BuildReturnsTheStoredTextUnchangedForItsOwnerOrWhenNobodyIsSignedIn) {
  // The unusual spacing is deliberate: it would be lost if the save were parsed and serialized
  // again, so equality proves the stored text itself is returned.
  const std::string local = R"({ "SdkAccountId" : "A", "PlayerToken" : 5 })";
  Store(local);
  sdk->userId = "";
  EXPECT_EQ(Wallet::BuildSnapshot(), local);
  sdk->userId = "A";
  EXPECT_EQ(Wallet::BuildSnapshot(), local);
}

TEST_F(SnapshotTest, ASaveOfAnotherAccountIsNeverBuilt) {
  Store(R"({"SdkAccountId":"A"})");
  sdk->userId = "B";
  EXPECT_EQ(MessageOf<VeltoSDK::InvalidOperationException>([] { Wallet::BuildSnapshot(); }),
            "build snapshot: save belongs to another account");
  // This save names no owner, so the ownership check lets it through and the field check is the
  // one that refuses it.
  Store(R"({"PlayerToken":-4})");
  EXPECT_EQ(MessageOf<VeltoSDK::FormatException>([] { Wallet::BuildSnapshot(); }),
            "build snapshot: field PlayerToken is not a non-negative integer");
  Store("[1]");
  EXPECT_EQ(MessageOf<VeltoSDK::FormatException>([] { Wallet::BuildSnapshot(); }),
            "build snapshot: local save is not valid JSON");
}

// Four refusals run against the same save: a foreign owner, a wrong root type, a bad ledger entry
// and a missing user. The save and the listener count are compared once at the end, so a write by
// any of them would show.
TEST_F(SnapshotTest, ApplyRefusesAnotherAccountsSnapshotAndWritesNothing) {
  const std::string local = R"({"SdkAccountId":"A","PlayerToken":5})";
  Store(local);
  sdk->userId = "A";
  EXPECT_EQ(MessageOf<VeltoSDK::InvalidOperationException>(
                [] { Wallet::ApplySnapshot(R"({"SdkAccountId":"B","PlayerToken":900})"); }),
            "snapshot apply: payload belongs to another account");
  EXPECT_EQ(MessageOf<VeltoSDK::FormatException>([] { Wallet::ApplySnapshot("[]"); }),
            "snapshot apply: payload is not a JSON object");
  EXPECT_EQ(MessageOf<VeltoSDK::FormatException>([] { Wallet::ApplySnapshot(R"({"SdkProcessedTx":[3]})"); }),
            "snapshot apply: SdkProcessedTx contains a non-string entry");
  sdk->userId = "";  // A signed out while its restore ran
  // The payload belongs to the save's owner, yet with no user signed in there is no account to
  // match it against, so it is refused.
  EXPECT_EQ(MessageOf<VeltoSDK::InvalidOperationException>(
                [] { Wallet::ApplySnapshot(R"({"SdkAccountId":"A","PlayerToken":900})"); }),
            "snapshot apply: nobody is signed in");
  EXPECT_EQ(Stored(), local);
  EXPECT_EQ(walletChanged, 0);
}

TEST_F(SnapshotTest, ApplyWritesTheOwnedSnapshotWithTheCurrentSchemaAndTellsTheListeners) {
  LoadGameStore();
  sdk->userId = "A";
  // Drops the calls recorded while loading, so the count below belongs to the apply alone.
  sdk->calls.clear();

  Wallet::ApplySnapshot(R"({"SdkAccountId":"A","PlayerToken":321,"schemaVersion":0})");

  const std::string written = R"({"SdkAccountId":"A","PlayerToken":321,"schemaVersion":1})";
  EXPECT_EQ(Stored(), written);
  EXPECT_EQ(NewGamesPlayersPrefsManagers::Instance().GetIntData("PlayerToken"), 321);
  EXPECT_EQ(walletChanged, 1);
  EXPECT_EQ(sdk->Count("markCloudDirty(business_write)"), 0);  // not reported back as a local change
  // The payload and the written text have equal length and differ in the schema digit, so it is
  // the hash that ties the log line to the text as written.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "snapshot applied: bytes=" + std::to_string(written.size()) +
                                                       " hash8=" + VeltoSdkLog::Hash8(written)));
}

// The cloud save can be older than the ledgers the account left in the archive when it signed out.
TEST_F(SnapshotTest, AnAppliedCloudSaveTakesBackTheArchivedLedgersSoNoOrderIsGrantedTwice) {
  sdk->userId = "A";
  Json store = VeltoSdkAccountArchive::LoadArchiveStore();
  // The archive knows t1 and t2 while the cloud save below lists t1 alone. It has to be stored
  // before the apply, which is when the ledgers are merged.
  store[VeltoSdkAccountArchive::HashAccount("A")] = {{"a", "A"}, {"t", StartMs}, {"tx", {"t1", "t2"}}};
  ASSERT_TRUE(VeltoSdkAccountArchive::SaveArchiveStore(store));
  LoadGameStore();

  VeltoSdkSnapshotProviderImpl().ApplySnapshot(
      R"({"SdkAccountId":"A","PlayerToken":500,"SdkWalletSavedAt":5,"SdkProcessedTx":["t1"]})");
  // The result is a union: t2 comes back from the archive and t1 is not listed twice. The token
  // count is still the cloud's 500.
  EXPECT_EQ(StoredJson()["SdkProcessedTx"], Json::array({"t1", "t2"}));
  EXPECT_EQ(StoredJson()["PlayerToken"], 500);
  std::string error;
  bool already = false;
  std::int64_t granted = 0;
  // A repeated order is reported as success with nothing granted, so the caller can treat it as
  // settled.
  EXPECT_TRUE(Wallet::ApplyRewards("t2", "A", {{1, 300}}, error, already, granted));
  EXPECT_TRUE(already) << "the order redelivered after the restore is not granted again";
  EXPECT_EQ(granted, 0);
}

TEST_F(SnapshotTest, MigrateBringsOldSnapshotsToTheCurrentSchema) {
  for (const char* blank : {"", "  ", "{}", " null "}) {
    EXPECT_EQ(Wallet::MigrateSnapshot(blank), R"({"schemaVersion":1})") << "[" << blank << "]";
  }
  const std::string current = R"({ "schemaVersion": 1, "PlayerToken": 3 })";
  // Text already at the current version comes back unchanged, spaces included. An old version
  // number is replaced in place, and a missing one is added as the last member.
  EXPECT_EQ(Wallet::MigrateSnapshot(current), current);
  EXPECT_EQ(Wallet::MigrateSnapshot(R"({"schemaVersion":0,"PlayerToken":3})"), R"({"schemaVersion":1,"PlayerToken":3})");
  EXPECT_EQ(Wallet::MigrateSnapshot(R"({"PlayerToken":3})"), R"({"PlayerToken":3,"schemaVersion":1})");
  // A newer schema is refused instead of being lowered to 1.
  EXPECT_EQ(MessageOf<UnsupportedVersionException>([] { Wallet::MigrateSnapshot(R"({"schemaVersion":2})"); }),
            "migrate snapshot: schema version 2 is newer than 1");
  EXPECT_EQ(MessageOf<VeltoSDK::FormatException>([] { Wallet::MigrateSnapshot("[1]"); }),
            "snapshot is not a JSON object");
}

TEST_F(SnapshotTest, PersistableDataIsAnythingBeyondAFreshStart) {
  // The closing brace is left off so that one more member can be appended per case.
  const std::string fresh =
      R"({"FirstLogin":0,"PlayerCode":"d","SoundOpen":1,"MusicOpen":1,"ShockOpen":1,"PlayerSkin":1,)"
      R"("PlayerToken":200,"GiveToken":1,"PlayerLevel":1,"PlayerMaxNumber":5,"GameMaxNumber":5)";
  EXPECT_FALSE(Wallet::HasPersistableData(fresh + "}"));
  for (const char* blank : {"", "{}", "null", " "}) EXPECT_FALSE(Wallet::HasPersistableData(blank));

  // The first extra repeats PlayerToken, so it passes only when the later value, 39, counts over
  // the fresh 200. ShopData, SignInData, TasksData and PlayerSkins count by being present, even
  // when empty.
  for (const char* extra :
       {R"(,"PlayerToken":39)", R"(,"PlayerScore":1)", R"(,"GameMaxNumber":6)", R"(,"PlayerLevel":2)",
        R"(,"PlayerExp":1)", R"(,"GiveToken":2)", R"(,"ShopData":{})", R"(,"SignInData":{})", R"(,"TasksData":"")",
        R"(,"PlayerSkins":[])", R"(,"SdkProcessedTx":["t"])", R"(,"SdkRedeemReceipts":{"r":{}})",
        R"(,"SdkPurchaseIntents":{"p":{}})", R"(,"SdkWalletSavedAt":1)"}) {
    EXPECT_TRUE(Wallet::HasPersistableData(fresh + extra + "}")) << extra;
  }
  // Ledgers are judged by their content instead: empty ones are not worth keeping.
  EXPECT_FALSE(Wallet::HasPersistableData(R"({"SdkProcessedTx":[],"SdkRedeemReceipts":{}})"));
  EXPECT_EQ(MessageOf<VeltoSDK::FormatException>([] { Wallet::HasPersistableData("7"); }),
            "hasPersistableData: payload is not a JSON object");
  EXPECT_EQ(MessageOf<VeltoSDK::FormatException>([] { Wallet::HasPersistableData(R"({"PlayerExp":-1})"); }),
            "hasPersistableData: field PlayerExp is not a non-negative integer");
}

// The provider the bridge registers answers the library through the binding's proxy; a guarded apply
// goes ahead only while the local save is still the one the library saw.
TEST_F(SnapshotTest, TheRegisteredProviderAnswersTheLibrary) {
  sdk->userId = "A";
  Store(R"({"SdkAccountId":"A","PlayerToken":5})");
  VeltoSdkBridge::SetSnapshotProvider();
  ASSERT_NE(sdk->snapshotProxy, nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "snapshot provider registered"));

  const std::string local = sdk->snapshotProxy->Call("buildSnapshot").AsString();
  EXPECT_EQ(local, R"({"SdkAccountId":"A","PlayerToken":5})");
  // One trailing space is enough for a mismatch, because the expected save is compared as text and
  // not by its JSON content.
  EXPECT_FALSE(sdk->snapshotProxy->Call("tryApplySnapshot", {local + " ", R"({"PlayerToken":9})"}).AsBool());
  EXPECT_EQ(Stored(), local);
  EXPECT_TRUE(sdk->snapshotProxy->Call("tryApplySnapshot", {local, R"({"PlayerToken":9})"}).AsBool());
  // The written save is the payload plus the schema version; members of the previous save, its
  // owner included, are not carried over.
  EXPECT_EQ(Stored(), R"({"PlayerToken":9,"schemaVersion":1})");
  EXPECT_TRUE(sdk->snapshotProxy->Call("hasPersistableData", {R"({"PlayerScore":3})"}).AsBool());
}

}  // namespace
}  // namespace Brambly::Sdk
