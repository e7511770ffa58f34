/*
 * Checks that the player is told about a damaged local save once, and about the restore that
 * follows it once. A notice comes from an explicit report of damage or from finding the opened
 * preference store damaged, and a restored snapshot then replaces it. The notice state outlives a
 * single test, so the fixture resets it on both sides.
 */
#include "online/host/VeltoSdkRecoveryNotice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/platform/PreferenceStore.h"
#include "game/ui/GameToast.h"
#include "online/host/VeltoSdkTexts.h"
#include "tests/engine/core/EngineFixture.h"

namespace Brambly::Sdk {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class VeltoSdkRecoveryNoticeTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    VeltoSdkRecoveryNotice::Reset();
  }
  void TearDown() override {
    VeltoSdkRecoveryNotice::Reset();
    EngineFixture::TearDown();
  }
  static std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    // Without an overlay the list is empty. Toasts on screen come before those still waiting.
    if (const GameToast* overlay = GameToast::Existing()) {
      for (const auto& e : overlay->Active()) texts.push_back(e->text);
      for (const auto& e : overlay->Pending()) texts.push_back(e->text);
    }
    return texts;
  }
};

TEST_F(VeltoSdkRecoveryNoticeTest, OnlyTheFirstRestoreAfterLocalDamageIsToldAndItTakesOverTheNotice) {
  VeltoSdkRecoveryNotice::SnapshotApplied();
  EXPECT_THAT(Texts(), IsEmpty()) << "an ordinary restore is no recovery";

  VeltoSdkRecoveryNotice::LocalSaveKeptAside();
  EXPECT_THAT(Texts(), ElementsAre(VeltoSdkTexts::LocalDataKeptAside));
  engine::Engine::RunFrames(60);  // the restore comes a second later, long past the toasts' merge window
  VeltoSdkRecoveryNotice::SnapshotApplied();
  EXPECT_THAT(Texts(), ElementsAre(VeltoSdkTexts::ProgressRestored)) << "one channel: the restore replaces it";
  EXPECT_FALSE(VeltoSdkRecoveryNotice::IsRestorePending());

  // Clears the screen first, so an empty list afterwards means no new toast was raised.
  GameToast::HideAll();
  VeltoSdkRecoveryNotice::SnapshotApplied();
  EXPECT_THAT(Texts(), IsEmpty());
}

TEST_F(VeltoSdkRecoveryNoticeTest, ADamagedStoreIsToldOnceWhoeverChecksFirst) {
  const auto damaged = [this](const char* name) {
    const auto file = data.Path() / name;
    // The temporary stream closes at the end of this statement, so all 8192 bytes are on disk
    // before Open reads them.
    std::ofstream(file, std::ios::binary) << std::string(8192, '\x5a');
    engine::PreferenceStore::Open(file);
  };
  damaged("loaded-first.db");  // the game loads its data before any restore
  VeltoSdkRecoveryNotice::CheckLocalStore();
  EXPECT_THAT(Texts(), ElementsAre(VeltoSdkTexts::LocalDataKeptAside));
  EXPECT_TRUE(VeltoSdkRecoveryNotice::IsRestorePending());
  GameToast::HideAll();
  VeltoSdkRecoveryNotice::CheckLocalStore();
  EXPECT_THAT(Texts(), IsEmpty());

  VeltoSdkRecoveryNotice::Reset();
  damaged("restored-first.db");  // the SDK restores the new store before the game has loaded
  // No check ran before this, so the restore has to discover the damage itself. It then also uses
  // up the notice for the later check.
  VeltoSdkRecoveryNotice::SnapshotApplied();
  EXPECT_THAT(Texts(), ElementsAre(VeltoSdkTexts::ProgressRestored));
  GameToast::HideAll();
  VeltoSdkRecoveryNotice::CheckLocalStore();
  EXPECT_THAT(Texts(), IsEmpty());
}

}  // namespace
}  // namespace Brambly::Sdk
