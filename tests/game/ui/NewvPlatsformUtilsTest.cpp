/*
 * Checks that the platform helper hands purchases and restores to the installed payment backend,
 * and that its store-page and toast actions reach the browser launcher and the toast list. The
 * backend writes its calls down as text, so one comparison covers both arguments and order.
 * Backend, launcher and app context are static state, which is why TearDown resets them before the
 * base teardown.
 */
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/AppContext.h"
#include "engine/platform/Browser.h"
#include "game/ui/GameToast.h"
#include "game/core/NewvPlatsformUtils.h"
#include "online/host/StorePayments.h"
#include "tests/game/ui/GameUiFixture.h"

namespace {

class RecordingPayments : public Brambly::Sdk::IStorePaymentBackend {
 public:
  void Purchase(const std::string& productId, double price, std::int32_t type) override {
    // std::to_string prints a double with six decimals, so a price of 0.99 is recorded as
    // "0.990000".
    calls.push_back("buy " + productId + " " + std::to_string(price) + " " + std::to_string(type));
  }
  void Restore(const std::string& productId) override { calls.push_back("restore " + productId); }
  std::vector<std::string> calls;
};

class NewvPlatsformUtilsTest : public GameUiFixture {
 protected:
  void TearDown() override {
    Brambly::Sdk::StorePayments::SetBackend(nullptr);
    engine::Browser::SetLauncher({});
    engine::AppContext::Current()->Reset();
    GameUiFixture::TearDown();
  }
};

TEST_F(NewvPlatsformUtilsTest, PaymentsGoToThePaymentEntryPoint) {
  auto payments = std::make_shared<RecordingPayments>();
  Brambly::Sdk::StorePayments::SetBackend(payments);
  NewvPlatsformUtils& utils = NewvPlatsformUtils::Instance();
  utils.OnBuyGoogs("nb_diamond_1", 0.99, 1);
  utils.OnBuySubscribe("nb_vip", 4.99, 2);
  utils.OnRestoreIAP("nb_removeads");
  EXPECT_EQ(payments->calls, (std::vector<std::string>{"buy nb_diamond_1 0.990000 1", "buy nb_vip 4.990000 2",
                                                      "restore nb_removeads"}));
}

TEST_F(NewvPlatsformUtilsTest, StorePageOpensForThePackageIdAndTheTestToastShows) {
  engine::AppContext::Current()->SetPackageId("org.example.numbletest");
  const auto out = dataDir / "opened.txt";
  // In sh -c the first word after the script becomes $0, here the output file, and the address
  // added by the launcher becomes $1.
  engine::Browser::SetLauncher({"sh", "-c", "printf %s \"$1\" > \"$0\"", out.string()});
  NewvPlatsformUtils::Instance().OnGoAppStore();
  std::string opened;
  // The file is written by another process, so it is polled for about two seconds (200 waits of 10
  // ms) until it holds text.
  for (int i = 0; i < 200 && opened.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream(out) >> opened;
  }
  EXPECT_EQ(opened, std::string(NewvPlatsformUtils::StorePagePrefix) + "org.example.numbletest");

  NewvPlatsformUtils::Instance().OnShowToast();
  ASSERT_EQ(GameToast::Instance().Active().size(), 1u);
  EXPECT_EQ(GameToast::Instance().Active().front()->text, NewvPlatsformUtils::TestToastText);
}

}  // namespace
