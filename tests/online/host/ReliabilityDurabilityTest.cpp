// What the host reports as stored for good reached the disk: every file step of the store is recorded through
// the fault layer, and a writer that returned true must leave no write that no sync followed. On a disk whose
// syncs fail, the same writers report failure instead of a success that a power cut would take back (a deleted
// save coming back, archived ledgers lost and a redelivered order granted twice).
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkSaveData.h"
#include "tests/engine/platform/StorageSteps.h"
#include "tests/online/host/HostDataFixture.h"

namespace Brambly::Sdk {
namespace {

using Json = nlohmann::ordered_json;

const std::string OwnedSave =
    R"({"FirstLogin":0,"PlayerScore":120,"PlayerToken":300,"schemaVersion":1,"SdkAccountId":"account-a",)"
    R"("SdkProcessedTx":["tx-1"]})";

struct Writer {
  const char* name;
  bool (*write)();
};

const Writer Writers[] = {
    {"clear the account data", [] { return VeltoSdkSaveData::ClearAllAccountData(); }},
    {"archive the ledgers at a logout", [] { return VeltoSdkAccountArchive::ArchiveFacts(""); }},
    {"write the save document to stay", [] { return VeltoSdkSaveData::WriteRawJson(R"({"PlayerToken":1})", true); }},
    {"archive another account's save at a sign-in", [] { return VeltoSdkAccountArchive::PrepareForAccount("account-b"); }},
};

class DurabilityTest : public testing::HostDataFixture, public ::testing::WithParamInterface<Writer> {
 protected:
  void SetUp() override {
    HostDataFixture::SetUp();
    Store(OwnedSave);
    ASSERT_TRUE(engine::PreferenceStore::Instance().Flush());
  }
};

TEST_P(DurabilityTest, WhatAWriterAcknowledgesReachedASync) {
  engine::testing::StorageSteps steps;
  ASSERT_TRUE(GetParam().write());
  EXPECT_GT(steps.Writes(), 0);
  EXPECT_TRUE(steps.Unsynced().empty()) << "acknowledged, but never synced: " << *steps.Unsynced().begin();
}

// Commits work but the database file cannot be synced, so nothing written reaches the disk for good.
TEST_F(DurabilityTest, AWriterWhoseDataCannotBeSyncedReportsTheFailure) {
  for (const Writer& writer : Writers) {
    SCOPED_TRACE(writer.name);
    Store(OwnedSave);
    ASSERT_TRUE(engine::PreferenceStore::Instance().Flush());
    engine::testing::StorageSteps steps(engine::testing::StorageSteps::FailingSyncs::DatabaseFiles);
    EXPECT_FALSE(writer.write());
  }
}

// A sign-in whose archive write of the previous account's save fails keeps that save active and whole, so
// the start can wait for Retry; once the disk is back the same sign-in archives it and clears the way.
TEST_F(DurabilityTest, ASignInThatCannotArchiveThePreviousSaveLeavesItActive) {
  {
    engine::testing::StorageSteps steps(engine::testing::StorageSteps::FailingSyncs::DatabaseFiles);
    EXPECT_FALSE(VeltoSdkAccountArchive::PrepareForAccount("account-b"));
  }
  EXPECT_EQ(VeltoSdkSaveData::ReadRawJson(), OwnedSave);
  EXPECT_TRUE(VeltoSdkAccountArchive::ActiveSaveOwnedByAnother("account-b"));

  EXPECT_TRUE(VeltoSdkAccountArchive::PrepareForAccount("account-b"));
  EXPECT_FALSE(VeltoSdkAccountArchive::ActiveSaveOwnedByAnother("account-b"));
  EXPECT_TRUE(VeltoSdkAccountArchive::PrepareForAccount("account-a"));
  EXPECT_EQ(Json::parse(VeltoSdkSaveData::ReadRawJson()).value("PlayerToken", 0), 300);
}

INSTANTIATE_TEST_SUITE_P(Writers, DurabilityTest, ::testing::ValuesIn(Writers), [](const auto& info) {
  std::string name = info.param.name;
  std::string result;
  bool upper = true;
  for (const char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      upper = true;
      continue;
    }
    result += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return result;
});

}  // namespace
}  // namespace Brambly::Sdk
