// Recoveries the player is told about, through the real numble: damaged local data is kept aside with a toast
// saying so, and a save that comes back from the account's cloud afterwards says that it did.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/PreferenceStore.h"
#include "online/host/VeltoSdkTexts.h"
#include "tests/app/AppSessionFixture.h"

namespace numble::testing {
namespace {

using Texts = Brambly::Sdk::VeltoSdkTexts;

bool HasToast(const AppSessionFixture::Json& state, const std::string& text) {
  for (const auto& toast : state["toasts"]) {
    if (toast == text) return true;
  }
  return false;
}

struct Damage {
  const char* name;
  void (*apply)(const std::filesystem::path& dataDir);
};

void UnreadableSave(const std::filesystem::path& dataDir) {
  engine::PreferenceStore::Open(dataDir / engine::PreferenceStore::DefaultFileName);
  ASSERT_TRUE(engine::PreferenceStore::Instance().SetString("SaveData", R"({"PlayerToken":30)"));
  engine::PreferenceStore::Close();
}

void DamagedStore(const std::filesystem::path& dataDir) {
  const auto file = dataDir / engine::PreferenceStore::DefaultFileName;
  for (const char* journal : {"-wal", "-shm"}) std::filesystem::remove(file.string() + journal);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(8192, '\x5a');
}

class RecoveryToastsTest : public AppSessionFixture, public ::testing::WithParamInterface<Damage> {
 protected:
  Json Sdk() { return Send("sdk state"); }
  bool Uploaded(int after) {
    const Json sdk = Sdk();
    return sdk["cloudRevision"].get<int>() > after && sdk["cloudDirty"] == false;
  }
  // A gift code brings the save to 300 diamonds; waits until the cloud holds that save.
  void EarnAndUpload() {
    WaitFor([this](const Json&) { return Uploaded(0); });  // the first sign-in's upload
    const int before = Sdk()["cloudRevision"];
    Send("click NewvsUIsGamesStarts:Anchors_Down/Button_Gift");
    Send("frames 40");
    Send("type NUMBLE100");
    Send("click NewvsUIsGamesGiftCodes:OpenAnim/ClaimBtn");
    WaitFor([](const Json& s) { return s["tokens"] == 300; });
    WaitFor([&](const Json&) { return Uploaded(before); });
  }
  // The damage is logged as errors on purpose (and the session's error file is shared by its runs), so runs from
  // the damaged one on end without Close's check for them.
  void Quit() {
    EXPECT_EQ(session->Quit(), 0) << session->Errors();
    session.reset();
  }
  std::filesystem::path DataDir() { return work / "data"; }
};

TEST_P(RecoveryToastsTest, DamagedLocalDataRestoredFromTheAccountSaysSo) {
  Launch();
  EarnAndUpload();
  Close();

  GetParam().apply(DataDir());
  Launch();
  const Json state = WaitFor([](const Json& s) { return HasToast(s, Texts::ProgressRestored); }, "frames 5", 100);
  EXPECT_EQ(state["tokens"], 300);
  EXPECT_FALSE(HasToast(state, Texts::LocalDataKeptAside)) << "the restore takes over the notice";
  Quit();

  Launch();
  EXPECT_FALSE(HasToast(State(), Texts::ProgressRestored)) << "a sound start tells nothing";
  Quit();
}

// Without a cloud save to come back, the player is still told that the damaged data was kept.
TEST_P(RecoveryToastsTest, DamagedLocalDataWithNothingInTheCloudIsKeptAsideAndSaysSo) {
  Launch({"--editor"});
  Close();

  GetParam().apply(DataDir());
  Launch({"--editor"});
  const Json state = WaitFor([](const Json& s) { return HasToast(s, Texts::LocalDataKeptAside); }, "frames 5", 100);
  EXPECT_FALSE(HasToast(state, Texts::ProgressRestored));
  Quit();
}

INSTANTIATE_TEST_SUITE_P(Damages, RecoveryToastsTest,
                         ::testing::Values(Damage{"UnreadableSave", UnreadableSave},
                                           Damage{"DamagedStore", DamagedStore}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace numble::testing
