// Random account-switch sequences over six accounts (more than the archive keeps): sign in, play, sign in as
// someone else over a save in play, sign out, restart. The active save always belongs to the signed-in
// account and never carries another account's progress; an archived save is never changed where it lies,
// and when its account comes back it is the save that account left.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "engine/platform/PreferenceStore.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkWallet.h"
#include "tests/engine/platform/MemoryDir.h"
#include "tests/engine/platform/SoakScale.h"
#include "tests/online/host/HostDataFixture.h"

namespace Brambly::Sdk {
namespace {

using Prefs = NewGamesPlayersPrefsManagers;
using Archive = VeltoSdkAccountArchive;
using Json = nlohmann::ordered_json;

constexpr int Accounts = 6;

std::string AccountName(int i) { return "account-" + std::string(1, static_cast<char>('a' + i)); }

// Every score an account writes is its own: account i only ever writes scores i * 1,000,000 + n.
int OwnerOfScore(std::int64_t score) { return static_cast<int>(score / 1'000'000); }

class AccountSwitchTest : public testing::HostDataFixture {
 protected:
  // Every sign-in flushes the store a few times; thousands of them do not wait for fsyncs.
  engine::EngineOptions Options() override {
    engine::EngineOptions options = HostDataFixture::Options();
    options.dataDir = memory.Path();
    return options;
  }

  // The app starts again and `account` becomes ready, as the boot does it.
  void SignIn(int account) {
    Prefs::ResetInstance();
    VeltoSdkSaveData::ClearCachedManager();
    engine::Engine::RunFrame();
    current = account;
    sdk->userId = AccountName(account);
    ASSERT_TRUE(Archive::PrepareForAccount(sdk->userId));
    LoadGameStore();
    ASSERT_TRUE(Archive::OnGameDataInitialized());
  }

  void Play(std::mt19937& random) {
    const int score = current * 1'000'000 + static_cast<int>(++writes[current]);
    Prefs::Instance().SaveData(Prefs::PlayerScore, score);
    lastScore[current] = score;
    if (random() % 3 == 0) {
      std::string error;
      bool already = false;
      std::int64_t granted = 0;
      ASSERT_TRUE(VeltoSdkWallet::ApplyRewards("tx-" + sdk->userId + "-" + std::to_string(writes[current]),
                                               sdk->userId, {{1, 5}}, error, already, granted))
          << error;
    }
  }

  void SignOut() {
    Archive::ArchiveFacts(sdk->userId);
    VeltoSdkWallet::ClearAccountData();
    lastScore[current] = 0;  // its save is gone from the device (the cloud keeps it)
    current = -1;
  }

  // Archived saves as stored now, by account key.
  static std::map<std::string, std::string> ArchivedSaves() {
    std::map<std::string, std::string> saves;
    const Json store = Archive::LoadArchiveStore();
    for (const auto& entry : store.items()) {
      if (entry.value().is_object() && entry.value().contains(Archive::KeySave)) {
        saves[entry.key()] = entry.value()[Archive::KeySave].get<std::string>();
      }
    }
    return saves;
  }

  void Check(const std::map<std::string, std::string>& archivedBefore) {
    // An archived save is only ever added or taken away, never changed in place.
    for (const auto& [key, text] : ArchivedSaves()) {
      const auto before = archivedBefore.find(key);
      if (before != archivedBefore.end()) {
        ASSERT_EQ(text, before->second) << "an archived save changed";
      }
      if (const auto save = VeltoSdkSaveData::ParseObject(text)) {
        const std::int64_t score = VeltoSdkSaveData::GetLong(*save, Prefs::PlayerScore, 0);
        if (score > 0) {
          ASSERT_EQ(Archive::HashAccount(AccountName(OwnerOfScore(score))), key) << "archived under another account";
        }
      }
    }
    if (current < 0) return;
    const auto active = VeltoSdkSaveData::ParseObject(Stored());
    ASSERT_TRUE(active.has_value());
    ASSERT_EQ(VeltoSdkSaveData::GetString(*active, VeltoSdkWallet::KeyAccountId, ""), sdk->userId);
    const std::int64_t score = VeltoSdkSaveData::GetLong(*active, Prefs::PlayerScore, 0);
    if (score > 0) {
      ASSERT_EQ(OwnerOfScore(score), current) << "the active save holds another account's progress";
    }
    // The account finds the progress it left, unless the archive had to drop its entry for newer ones.
    ASSERT_TRUE(score == lastScore[current] || score == 0) << score << " instead of " << lastScore[current];
    if (score == 0) lastScore[current] = 0;
  }

  void RunSequence(unsigned seed, int steps) {
    std::mt19937 random(seed);
    std::ostringstream history;
    history << "seed " << seed << ":";
    for (int step = 0; step < steps; ++step) {
      const auto archived = ArchivedSaves();
      const int roll = std::uniform_int_distribution<int>(0, 9)(random);
      if (current < 0 || roll < 3) {
        const int account = std::uniform_int_distribution<int>(0, Accounts - 1)(random);
        history << " in(" << account << ")";
        SignIn(account);
      } else if (roll < 8) {
        history << " play";
        Play(random);
      } else if (roll == 8) {
        history << " out";
        SignOut();
      } else {
        history << " restart";
        SignIn(current);
      }
      SCOPED_TRACE(history.str());
      if (HasFatalFailure()) return;
      Check(archived);
      if (HasFatalFailure()) return;
    }
  }

  engine::testing::MemoryDir memory;
  int current = -1;
  std::map<int, std::int64_t> lastScore;
  std::map<int, std::int64_t> writes;
};

TEST_F(AccountSwitchTest, TheActiveSaveAlwaysBelongsToTheSignedInAccount) {
  const int sequences = engine::testing::SoakScaled(300, 10'000);
  for (int seed = 1; seed <= sequences; ++seed) {
    engine::PreferenceStore::Instance().DeleteKey(VeltoSdkSaveData::PrefsKey);
    engine::PreferenceStore::Instance().DeleteKey(Archive::ArchivePrefsKey);
    current = -1;
    lastScore.clear();
    RunSequence(static_cast<unsigned>(seed), 16);
    if (HasFatalFailure()) return;
    log.Clear();
  }
}

}  // namespace
}  // namespace Brambly::Sdk
