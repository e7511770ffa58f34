#include "game/screens/NewvsUIsGamesGiftCodes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewGamesDatas.h"
#include "game/ui/NewvsUIsManagers.h"
#include "online/host/VeltoSdkGiftCodeService.h"
#include "online/host/VeltoSdkTexts.h"
#include "tests/game/screens/DevicePagesFixture.h"

namespace {

using P = NewvsUIsGamesGiftCodes;
using Brambly::Sdk::VeltoSdkGiftCodeService;
using ::testing::Contains;

// The gift-code page opened from the start page of a signed-in game; the local SDK holds the codes of the
// packaged configuration (NUMBLE100 works once per account).
class GiftCodePageTest : public DevicePagesFixture {
 protected:
  void Open() {
    ASSERT_TRUE(StartGame());
    ASSERT_EQ(Click("NewvsUIsGamesStarts:Anchors_Down/Button_Gift"), "");
    page = NewvsUIsManagers::Instance().GetPage<P>();
    ASSERT_TRUE(page && page->isActive());
    ASSERT_TRUE(page->codeInput && page->claimBtn && page->closeBtn);
  }
  // Types into the input the way a player does: a press on it first when it is not focused.
  void Type(const std::string& code) {
    if (!InputFocused()) {
      ASSERT_EQ(Click("NewvsUIsGamesGiftCodes:OpenAnim/RedeemCodePanel"), "");
    }
    page->codeInput->SetText("");
    const auto reply = engine::UiConsoleCommands::Type(code);
    ASSERT_TRUE(reply.value("ok", false)) << reply.dump();
  }
  bool InputFocused() const {
    return page->codeInput->IsFocused() &&
           engine::EventSystem::CurrentSelectedGameObject() == &page->codeInput->gameObject();
  }
  static bool Waiting() { return VeltoSdkGiftCodeService::IsBusy(); }

  P* page = nullptr;
};

TEST_F(GiftCodePageTest, OpensEmptyAndFocused) {
  Open();
  EXPECT_EQ(page->codeInput->GetText(), "");
  EXPECT_TRUE(InputFocused());
  EXPECT_TRUE(page->claimBtn->Interactable());
}

TEST_F(GiftCodePageTest, ClaimingNothingAsksForACodeAndKeepsTheFocus) {
  Open();
  Type("   ");
  EXPECT_EQ(Click("NewvsUIsGamesGiftCodes:OpenAnim/ClaimBtn"), "");
  EXPECT_THAT(Toasts(), Contains(std::string(Brambly::Sdk::VeltoSdkTexts::GiftEmpty)));
  EXPECT_FALSE(Waiting());
  EXPECT_TRUE(page->codeInput->IsFocused());
}

TEST_F(GiftCodePageTest, ASuccessEmptiesTheInputAndSelectsNothing) {
  Open();
  const int before = NewGamesDatas::GameToken;
  Type("numble100 ");
  EXPECT_EQ(Click("NewvsUIsGamesGiftCodes:OpenAnim/ClaimBtn"), "");
  ASSERT_TRUE(PumpUntil([] { return !Waiting(); }));
  Frames(1);
  EXPECT_THAT(Toasts(), Contains(std::string(Brambly::Sdk::VeltoSdkTexts::GiftSuccess)));
  EXPECT_EQ(NewGamesDatas::GameToken, before + 100);
  EXPECT_EQ(page->codeInput->GetText(), "");
  EXPECT_FALSE(page->codeInput->IsFocused());
  EXPECT_EQ(engine::EventSystem::CurrentSelectedGameObject(), nullptr);
  EXPECT_TRUE(page->claimBtn->Interactable());
}

struct Rejected {
  const char* name;
  std::string code;
  const char* toast;
};

class GiftCodeRejectedTest : public GiftCodePageTest, public ::testing::WithParamInterface<Rejected> {};

// Whatever the reason, the player sees the service's message and can correct the code in place.
TEST_P(GiftCodeRejectedTest, TheCodeStaysTypedAndFocusedUnderTheMessage) {
  Open();
  Type(GetParam().code);
  EXPECT_EQ(Click("NewvsUIsGamesGiftCodes:OpenAnim/ClaimBtn"), "");
  ASSERT_TRUE(PumpUntil([] { return !Waiting(); }));
  Frames(1);
  EXPECT_THAT(Toasts(), Contains(std::string(GetParam().toast)));
  EXPECT_EQ(page->codeInput->GetText(), GetParam().code);
  EXPECT_TRUE(InputFocused());
  EXPECT_TRUE(page->claimBtn->Interactable());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, GiftCodeRejectedTest,
    ::testing::Values(Rejected{"Unknown", "NOSUCHCODE", Brambly::Sdk::VeltoSdkTexts::GiftInvalid},
                      Rejected{"Expired", "LAUNCH2020", Brambly::Sdk::VeltoSdkTexts::GiftExpired},
                      Rejected{"EventEnded", "SUMMERFEST", Brambly::Sdk::VeltoSdkTexts::GiftEventEnded},
                      Rejected{"TooLong", std::string(129, 'A'), Brambly::Sdk::VeltoSdkTexts::GiftInvalid}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GiftCodePageTest, ACodeUsedOnceIsRefusedTheSecondTime) {
  Open();
  for (int claim = 0; claim < 2; ++claim) {
    Type("NUMBLE100");
    EXPECT_EQ(Click("NewvsUIsGamesGiftCodes:OpenAnim/ClaimBtn"), "");
    ASSERT_TRUE(PumpUntil([] { return !Waiting(); }));
    Frames(1);
  }
  EXPECT_THAT(Toasts(), Contains(std::string(Brambly::Sdk::VeltoSdkTexts::GiftAlreadyUsed)));
  EXPECT_EQ(page->codeInput->GetText(), "NUMBLE100");
}

// While the answer is awaited nothing can be pressed and the page stays; after the time-out only the claim
// button stays off and the page can be closed.
TEST_F(GiftCodePageTest, WaitingLocksThePageAndATimeOutOnlyTheClaim) {
  SetLatencies(0, 600000);
  Open();
  Type("WELCOME");
  EXPECT_EQ(Click("NewvsUIsGamesGiftCodes:OpenAnim/ClaimBtn"), "");
  ASSERT_TRUE(Waiting());
  EXPECT_FALSE(page->closeBtn->Interactable());
  EXPECT_FALSE(page->claimBtn->Interactable());
  EXPECT_FALSE(page->codeInput->Interactable());
  Click("NewvsUIsGamesGiftCodes:OpenAnim/CloseBtn");
  Frames(30);
  EXPECT_TRUE(page->isActive()) << "closing is refused while the answer is awaited";

  // The SDK's thread stalls for as long as the guard waits, on the wall clock and in frames.
  engine::Time::SkipWall(VeltoSdkGiftCodeService::TimeoutSeconds + 1);
  Frames(static_cast<int>(VeltoSdkGiftCodeService::TimeoutSeconds * 60) + 10);
  EXPECT_FALSE(Waiting());
  EXPECT_TRUE(VeltoSdkGiftCodeService::IsClaimLocked());
  EXPECT_FALSE(page->claimBtn->Interactable());
  EXPECT_TRUE(page->closeBtn->Interactable());
  EXPECT_TRUE(page->codeInput->Interactable());
  EXPECT_EQ(Click("NewvsUIsGamesGiftCodes:OpenAnim/CloseBtn"), "");
  Frames(30);
  EXPECT_FALSE(page->isActive());
}

}  // namespace
