/*
 * Drives the gift-code service from Submit to the stored receipt, with a simulated platform
 * standing in for the SDK. Submit freezes the current account as the code's owner and starts a
 * wait; Deliver then feeds in the RedeemResult event, which ends in a grant, a rejection, or a
 * receipt filed for another account. The tests follow that path through the balance, receipt
 * state, archive entry, acknowledgements, toasts and outcomes. Service, wallet and bridge share
 * static state, so the order of submitting, changing account and delivering decides the result.
 */
#include "online/host/VeltoSdkGiftCodeService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Time.h"

#include "engine/platform/PreferenceStore.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkToast.h"
#include "online/host/VeltoSdkWallet.h"
#include "tests/online/host/VeltoSdkStoreTestHost.h"

namespace Brambly::Sdk {
namespace {

using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Outcome = VeltoSdkGiftOutcome;

// The reward travels as a JSON text inside the JSON payload, not as a nested object. The default
// reward raises the balance by 100, the amount the balance checks below rely on.
std::string Success(const std::string& tx, const std::string& rewardJson = "{\"1\":100}") {
  return nlohmann::ordered_json({{"ok", true}, {"transactionKey", tx}, {"rewardJson", rewardJson}}).dump();
}

// A rejection carries both a code and a message, since the toast may be chosen from either one.
std::string Rejection(const std::string& errorCode, const std::string& message) {
  return nlohmann::ordered_json({{"ok", false}, {"errorCode", errorCode}, {"message", message}}).dump();
}

// A string of `count` copies of `unit`.
std::string Repeat(const std::string& unit, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += unit;
  return text;
}

// The gift-code service as the host object wires it: its runner attached, subscribed to the bridge, and every
// wallet grant shown as the currency toast.
class GiftCodeServiceTest : public testing::StoreHostFixture {
 protected:
  // The runner is attached before anything is submitted, because the timeout guard cannot be armed
  // without it. The wallet subscription turns grants into the "coin" toast that the success test
  // expects ahead of the service's own.
  void SetUp() override {
    StoreHostFixture::SetUp();
    VeltoSdkGiftCodeService::AttachRunner(runner);
    VeltoSdkGiftCodeService::Initialize();
    VeltoSdkWallet::CurrencyGranted.Subscribe([](std::int64_t amount) { VeltoSdkToast::CurrencyGain(amount); });
    VeltoSdkGiftCodeService::Completed.Subscribe([this](Outcome outcome) { outcomes.push_back(outcome); });
    LoadGameData();
    // As the game's first start leaves it: receipts are recovered only after its seeding.
    NewGamesPlayersPrefsManagers::Instance().SaveData(NewGamesPlayersPrefsManagers::FirstLogin, 0);
  }

  static std::string ReceiptState(const std::string& tx) {
    const auto root = VeltoSdkSaveData::ParseObject(VeltoSdkSaveData::ReadRawJson());
    if (!root) return "<none>";
    const auto* receipts = VeltoSdkSaveData::GetObject(*root, VeltoSdkWallet::KeyRedeemReceipts);
    if (!receipts || !receipts->contains(tx)) return "<none>";
    return VeltoSdkSaveData::GetString(receipts->at(tx), "s", "");
  }
  // State of the receipt filed with the account's archive entry.
  static std::string ArchivedReceipt(const std::string& account, const std::string& tx) {
    // Archive entries are keyed by a hash of the account id, so the plain id would not find one.
    const auto store = VeltoSdkAccountArchive::LoadArchiveStore();
    const auto entry = store.find(VeltoSdkAccountArchive::HashAccount(account));
    if (entry == store.end() || !entry->contains(VeltoSdkAccountArchive::KeyReceipts)) return "<none>";
    const auto& receipts = entry->at(VeltoSdkAccountArchive::KeyReceipts);
    return receipts.contains(tx) ? VeltoSdkSaveData::GetString(receipts.at(tx), "s", "") : "<none>";
  }
  // All three flags are needed: after a timeout the service is no longer busy, yet it stays locked
  // until the late result arrives.
  bool Idle() const {
    return !VeltoSdkGiftCodeService::IsBusy() && !VeltoSdkGiftCodeService::IsAwaiting() &&
           !VeltoSdkGiftCodeService::IsClaimLocked();
  }

  // Holds every completion in order, so an exact match also proves that no second one was raised.
  std::vector<Outcome> outcomes;
};

// A code that must be turned down locally, with the toast the player sees instead.
struct RefusedCode {
  const char* name;
  std::string code;
  const char* toast;
};

class GiftCodesRefusedBeforeTheSdk : public GiftCodeServiceTest, public ::testing::WithParamInterface<RefusedCode> {};

// Exactly one toast is expected, and the service must be left idle so that the player can correct
// the code and submit again at once.
TEST_P(GiftCodesRefusedBeforeTheSdk, ToastWithoutContactingTheSdk) {
  EXPECT_FALSE(VeltoSdkGiftCodeService::Submit(GetParam().code));
  EXPECT_THAT(platform->codesRedeemed, IsEmpty());
  EXPECT_THAT(ToastTexts(), ElementsAre(GetParam().toast));
  EXPECT_TRUE(Idle());
}

// The limit is 128 UTF-16 units, so 129 letters are one too many. The white-space rows show that
// blank means more than ASCII blanks: the ideographic space and the no-break space are trimmed as
// well.
INSTANTIATE_TEST_SUITE_P(
    Cases, GiftCodesRefusedBeforeTheSdk,
    ::testing::Values(RefusedCode{"Empty", "", "Enter a gift code first"},
                      RefusedCode{"WhiteSpaceOnly", " \t\n ", "Enter a gift code first"},
                      RefusedCode{"IdeographicSpaceOnly", "\u3000\u00a0", "Enter a gift code first"},
                      RefusedCode{"TooLong", Repeat("A", 129), "This gift code is not valid"},
                      // Characters outside the basic plane count as two units each: 65 of them are 130.
                      RefusedCode{"TooLongInUtf16Units", Repeat("\U0001F381", 65), "This gift code is not valid"}),
    [](const ::testing::TestParamInfo<RefusedCode>& info) { return info.param.name; });

TEST_F(GiftCodeServiceTest, LongestCodesAreSentTrimmed) {
  const std::string ascii = Repeat("A", 128);
  EXPECT_TRUE(VeltoSdkGiftCodeService::Submit("  " + ascii + "\n"));
  // This rejection ends the first wait; while it lasted, the second Submit would have been
  // ignored.
  Deliver("RedeemResult", Rejection("REDEEM_INVALID_CODE", ""));
  // Each of these characters takes four bytes in UTF-8 but two UTF-16 units, so 64 of them are 256
  // bytes and still exactly at the limit.
  const std::string astral = Repeat("\U0001F381", 64);  // 128 UTF-16 units
  EXPECT_TRUE(VeltoSdkGiftCodeService::Submit(astral));
  EXPECT_THAT(platform->codesRedeemed, ElementsAre(ascii, astral));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "gift redeem requested: length=128"));
  EXPECT_FALSE(log.Contains(LogLevel::Info, ascii));  // the code itself never reaches the log
}

TEST_F(GiftCodeServiceTest, SdkNotReadyOrNoAccountIsAFailureToast) {
  VeltoSdkBridge::SetReady(false);
  EXPECT_FALSE(VeltoSdkGiftCodeService::Submit("CODE"));
  VeltoSdkBridge::SetReady(true);
  platform->userId = "";
  // Drops whatever the not-ready attempt showed, so the toast checked below belongs to the missing
  // account alone.
  ClearToasts();
  EXPECT_FALSE(VeltoSdkGiftCodeService::Submit("CODE"));
  EXPECT_THAT(ToastTexts(), ElementsAre("Redeem failed. Please try again later"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "gift submit rejected: current account is empty"));
  EXPECT_THAT(platform->codesRedeemed, IsEmpty());
}

// Follows one code all the way: the grant, the receipt, the outcome, the busy changes, both
// toasts, the cloud save and the report all have to happen exactly once.
TEST_F(GiftCodeServiceTest, SuccessIsGrantedOnceWithReceiptAndToasts) {
  const std::int64_t before = Balance();
  std::vector<bool> busy;
  VeltoSdkGiftCodeService::BusyChanged.Subscribe([&](bool value) { busy.push_back(value); });
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit(" WELCOME "));
  EXPECT_THAT(platform->codesRedeemed, ElementsAre("WELCOME"));
  EXPECT_TRUE(VeltoSdkGiftCodeService::IsAwaiting());
  EXPECT_FALSE(VeltoSdkGiftCodeService::Submit("SECOND"));  // ignored while waiting, without a toast
  EXPECT_THAT(ToastTexts(), IsEmpty());

  // A state change is not a result, so the wait has to continue after it.
  Deliver("RedeemStateChanged", "{}");
  EXPECT_TRUE(VeltoSdkGiftCodeService::IsAwaiting());
  Deliver("RedeemResult", Success("gift-tx-1"));
  EXPECT_EQ(Balance(), before + 100);
  EXPECT_EQ(ReceiptState("gift-tx-1"), "applied");
  EXPECT_THAT(outcomes, ElementsAre(Outcome::Success));
  // One rise at Submit and one fall at the result; the refused second code must not signal a
  // change.
  EXPECT_THAT(busy, ElementsAre(true, false));
  EXPECT_THAT(ToastTexts(), ElementsAre("coin +100", "Redeemed successfully"));
  EXPECT_THAT(platform->cloudSaves, ElementsAre("redeem_result"));
  EXPECT_THAT(Reports("host_redeem_result").at(0), HasSubstr("\"actor\":\"granted\",\"result\":\"applied\""));
  EXPECT_TRUE(Idle());
  // Looked at again after the wait has ended, this shows that the second code was dropped rather
  // than queued for later.
  EXPECT_THAT(platform->codesRedeemed, ElementsAre("WELCOME"));
}

// The SDK may answer a new submission with a transaction that was already granted. The applied
// receipt stops a second grant, and the submission ends as a failure even though the payload says
// ok.
TEST_F(GiftCodeServiceTest, AlreadyProcessedTransactionShowsAlreadyUsed) {
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("WELCOME"));
  Deliver("RedeemResult", Success("gift-tx-1"));
  const std::int64_t after = Balance();
  ClearToasts();
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("WELCOME"));
  Deliver("RedeemResult", Success("gift-tx-1"));
  EXPECT_EQ(Balance(), after);
  EXPECT_THAT(ToastTexts(), ElementsAre("You have already used this gift code"));
  EXPECT_THAT(outcomes, ElementsAre(Outcome::Success, Outcome::Failure));
  EXPECT_TRUE(Idle());
}

// A refusal from the server and the toast that its code or message is mapped to.
struct RejectedCode {
  const char* name;
  std::string errorCode;
  std::string message;
  const char* toast;
};

class GiftCodeRejections : public GiftCodeServiceTest, public ::testing::WithParamInterface<RejectedCode> {};

// The toast shows the mapped text rather than the server's message, while the report carries the
// error code unchanged.
TEST_P(GiftCodeRejections, ToastTheMappedTextAndReport) {
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("OLDCODE"));
  Deliver("RedeemResult", Rejection(GetParam().errorCode, GetParam().message));
  EXPECT_THAT(ToastTexts(), ElementsAre(GetParam().toast));
  EXPECT_THAT(outcomes, ElementsAre(Outcome::Failure));
  EXPECT_THAT(Reports("host_redeem_result").at(0),
              HasSubstr("\"actor\":\"rejected\",\"result\":\"failed\",\"error_code\":\"" + GetParam().errorCode + "\""));
  EXPECT_TRUE(Idle());
  // An empty text would be found in any log line, so rows without a message search for a control
  // character that is not expected there.
  EXPECT_FALSE(log.Contains(LogLevel::Info, GetParam().message.empty() ? "\x01" : GetParam().message));
}

// The first four rows share one error code and can only be told apart by the message, in English
// or Chinese. The last two have no message and are mapped by their code alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, GiftCodeRejections,
    ::testing::Values(RejectedCode{"ExpiredEnglish", "SERVER_REJECTED", "This code has Expired", "This gift code has expired"},
                      RejectedCode{"ExpiredChinese", "SERVER_REJECTED", "兑换码已过期", "This gift code has expired"},
                      RejectedCode{"EventEnded", "SERVER_REJECTED", "活动已结束", "This gift code event has ended"},
                      RejectedCode{"UsageLimit", "SERVER_REJECTED", "You have reached the limit",
                                   "You have already used this gift code"},
                      RejectedCode{"InvalidCode", "REDEEM_INVALID_CODE", "", "This gift code is not valid"},
                      RejectedCode{"Network", "NETWORK_ERROR", "", "Network error. Please check your connection and try again"}),
    [](const ::testing::TestParamInfo<RejectedCode>& info) { return info.param.name; });

// The guard needs both wall time and game time to pass the limit of 60 seconds. Wall time is moved
// 61 seconds ahead first, yet after 59.5 seconds of frames the service still waits; one more
// second brings game time to 60.5 and the timeout follows.
TEST_F(GiftCodeServiceTest, TimeoutThenLateSuccessIsGrantedSilentlyAndUnlocks) {
  const std::int64_t before = Balance();
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("SLOWCODE"));
  engine::Time::SkipWall(VeltoSdkGiftCodeService::TimeoutSeconds + 1);  // the SDK's thread stalls all along
  RunSeconds(59.5);
  EXPECT_TRUE(VeltoSdkGiftCodeService::IsAwaiting());
  EXPECT_THAT(outcomes, IsEmpty());
  RunSeconds(1);
  EXPECT_THAT(outcomes, ElementsAre(Outcome::Timeout));
  EXPECT_THAT(ToastTexts(), ElementsAre("Redeem failed. Please try again later"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "gift redeem timed out after 60s; awaiting late result"));
  EXPECT_TRUE(VeltoSdkGiftCodeService::IsClaimLocked());
  // The page is released while the claim stays locked, because the late result still belongs to
  // the first code and a second code in flight could be confused with it.
  EXPECT_FALSE(VeltoSdkGiftCodeService::IsBusy());
  EXPECT_FALSE(VeltoSdkGiftCodeService::Submit("OTHER"));  // locked until the late result
  EXPECT_THAT(platform->codesRedeemed, ElementsAre("SLOWCODE"));

  ClearToasts();
  Deliver("RedeemResult", Success("gift-late"));
  EXPECT_EQ(Balance(), before + 100);
  EXPECT_EQ(ReceiptState("gift-late"), "applied");
  // The player has already been told that the redemption failed, so the late grant changes the
  // balance without a toast and without a second outcome.
  EXPECT_THAT(ToastTexts(), IsEmpty());
  EXPECT_THAT(outcomes, ElementsAre(Outcome::Timeout));
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(VeltoSdkGiftCodeService::Submit("NEXT"));
}

// Headless frames run far ahead of the SDK's thread: minutes of them alone never time a redemption out.
TEST_F(GiftCodeServiceTest, AnAnswerAfterMinutesOfFastFramesIsStillTheAwaitedOne) {
  const std::int64_t before = Balance();
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("SLOWCODE"));
  // Runs 600 seconds of game time without skipping any wall time, so only one of the guard's two
  // conditions is met.
  RunSeconds(10 * VeltoSdkGiftCodeService::TimeoutSeconds);
  EXPECT_TRUE(VeltoSdkGiftCodeService::IsAwaiting());
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "gift redeem timed out"));

  Deliver("RedeemResult", Success("gift-slow"));
  EXPECT_EQ(Balance(), before + 100);
  EXPECT_THAT(outcomes, ElementsAre(Outcome::Success));
  EXPECT_THAT(ToastTexts(), ElementsAre("coin +100", "Redeemed successfully"));
}

// Both clocks are pushed past the limit after the answer, so a guard left armed would add a
// Timeout behind the Failure.
TEST_F(GiftCodeServiceTest, ResultBeforeTheDeadlineDisarmsTheGuard) {
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("CODE"));
  Deliver("RedeemResult", Rejection("REDEEM_INVALID_CODE", ""));
  engine::Time::SkipWall(61);
  RunSeconds(61);
  EXPECT_THAT(outcomes, ElementsAre(Outcome::Failure));
  EXPECT_TRUE(Idle());
}

// The guard runs on the attached runner. Without one the code is still sent and a warning is
// logged, but nothing ends the wait except a result or a reset.
TEST_F(GiftCodeServiceTest, WithoutRunnerTheRedemptionWaitsUnguarded) {
  VeltoSdkGiftCodeService::AttachRunner(nullptr);
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("CODE"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "gift timeout guard not armed: runner not attached"));
  engine::Time::SkipWall(61);
  RunSeconds(61);
  EXPECT_TRUE(VeltoSdkGiftCodeService::IsAwaiting());
}

// The owner is the account that was current at Submit, not the one signed in when the result
// comes. Account-a's reward is therefore neither granted to account-b nor announced to it, and
// waits as pending in account-a's entry.
TEST_F(GiftCodeServiceTest, LateResultForAnotherAccountIsFiledWithThatAccountsArchiveEntry) {
  const std::int64_t before = Balance();
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("CODE"));
  platform->userId = "account-b";
  Deliver("RedeemResult", Success("gift-a"));
  EXPECT_EQ(Balance(), before);
  EXPECT_EQ(ReceiptState("gift-a"), "<none>") << "never kept in the signed-in account's save";
  EXPECT_EQ(ArchivedReceipt("account-a", "gift-a"), "pending");
  EXPECT_THAT(ToastTexts(), IsEmpty());
  EXPECT_THAT(outcomes, IsEmpty());
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "late gift result stored for original account: tx="));
}

// The library signs the next account in before the host has displaced the redeemer's save: the receipt goes
// into that save, and the save takes it along into its archive entry.
TEST_F(GiftCodeServiceTest, ALateResultBeforeTheSwitchIsHandledTravelsWithTheRedeemersSave) {
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("FIRST"));
  Deliver("RedeemResult", Success("gift-first"));
  const std::int64_t balanceA = Balance();
  ASSERT_TRUE(VeltoSdkAccountArchive::OnGameDataInitialized());  // the save is account-a's
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("SECOND"));
  platform->userId = "account-b";
  Deliver("RedeemResult", Success("gift-late"));
  EXPECT_EQ(ReceiptState("gift-late"), "pending");
  EXPECT_THAT(platform->redemptionsAcknowledged, ElementsAre("gift-first", "gift-late"));

  // Moving to account-b displaces account-a's save, and the pending receipt has to go into the
  // archive with it.
  ASSERT_TRUE(VeltoSdkAccountArchive::PrepareForAccount("account-b"));
  EXPECT_EQ(ArchivedReceipt("account-a", "gift-late"), "pending");
  platform->userId = "account-a";
  ASSERT_TRUE(VeltoSdkAccountArchive::PrepareForAccount("account-a"));
  LoadGameData();
  NewGamesPlayersPrefsManagers::Instance().SaveData(NewGamesPlayersPrefsManagers::FirstLogin, 0);
  VeltoSdkGiftCodeService::RecoverPendingReceipts();
  // Only the late gift is added: the first one was already part of `balanceA`, and its receipt
  // must keep it from being granted again.
  EXPECT_EQ(Balance(), balanceA + 100);
}

// The account signing in again (its game rebuilding, its cloud save maybe on its way) gets the result of a
// code it submitted before: a grant now would make the game's first start skip the starting diamonds, and a
// receipt in the save would make it beat the cloud's. Both the live and the redelivered result wait.
TEST_F(GiftCodeServiceTest, AResultForASaveNotStartedYetIsGrantedOnTopOfTheStartingDiamonds) {
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("CODE"));
  // FirstLogin at 1 marks a save whose game has not been seeded yet, which is the state in which
  // results go to the archive instead of the wallet.
  VeltoSdkSaveData::WriteRawJson("{\"FirstLogin\":1,\"SdkAccountId\":\"account-a\"}", true);
  LoadGameData();
  Deliver("RedeemResult", Success("gift-live", "{\"1\":50}"));
  Deliver("RedeemResult", nlohmann::ordered_json({{"ok", true}, {"redelivered", true}, {"transactionKey", "gift-again"},
                                                  {"rewardJson", "{\"1\":7}"}, {"accountId", "account-a"}})
                              .dump());
  EXPECT_FALSE(VeltoSdkWallet::HasRecordedWalletActivity());
  EXPECT_EQ(ReceiptState("gift-live"), "<none>");
  EXPECT_EQ(ArchivedReceipt("account-a", "gift-live"), "pending");
  EXPECT_EQ(ArchivedReceipt("account-a", "gift-again"), "pending");
  // Acknowledging is correct although nothing has been granted, because both receipts are already
  // stored in the archive.
  EXPECT_THAT(platform->redemptionsAcknowledged, ElementsAre("gift-live", "gift-again"));
  EXPECT_TRUE(Idle());

  // The game's first start: its seeding, the archive merged into the save, then the recovery.
  NewGamesPlayersPrefsManagers& prefs = NewGamesPlayersPrefsManagers::Instance();
  // The order matters: the starting balance is written first, then the archived receipts are
  // merged into the save, and only then does the recovery find and grant them.
  prefs.SaveData(NewGamesPlayersPrefsManagers::FirstLogin, 0);
  prefs.SaveData(NewGamesPlayersPrefsManagers::PlayerToken, 200);
  ASSERT_TRUE(VeltoSdkAccountArchive::OnGameDataInitialized());
  VeltoSdkGiftCodeService::RecoverPendingReceipts();
  // 200 starting diamonds plus 50 from the live result and 7 from the redelivered one.
  EXPECT_EQ(Balance(), 257);
  EXPECT_EQ(ReceiptState("gift-live"), "applied");
}

// Left in a save by an older build, or brought in with a cloud save: moved to its account on the next recovery.
TEST_F(GiftCodeServiceTest, APendingReceiptOfAnotherAccountLeavesTheSaveForItsArchiveEntry) {
  // Puts a receipt owned by account-c straight into the save in use, which no delivery in these
  // tests would do.
  ASSERT_TRUE(VeltoSdkWallet::SaveRedeemReceipt("gift-c", "{\"1\":7}", "account-c"));
  const std::int64_t before = Balance();
  VeltoSdkGiftCodeService::RecoverPendingReceipts();
  EXPECT_EQ(Balance(), before);
  EXPECT_EQ(ReceiptState("gift-c"), "<none>");
  EXPECT_EQ(ArchivedReceipt("account-c", "gift-c"), "pending");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "pending receipt filed with its account: tx="));
}

// A rejection holds nothing worth keeping for its owner, so it is not filed anywhere. It still has
// to end the wait, or account-b could not submit a code of its own.
TEST_F(GiftCodeServiceTest, LateRejectionForAnotherAccountIsOnlyLogged) {
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("CODE"));
  platform->userId = "account-b";
  Deliver("RedeemResult", Rejection("SERVER_REJECTED", "expired"));
  EXPECT_THAT(ToastTexts(), IsEmpty());
  EXPECT_THAT(outcomes, IsEmpty());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "late redeem rejection ignored for another account: error=SERVER_REJECTED"));
  EXPECT_TRUE(Idle());
}

// An answer that ends the wait without a grant, with the toast and the log text expected for it.
struct FailedResult {
  const char* name;
  std::string payload;
  const char* toast;
  const char* logLine;
};

class GiftResultsWithoutGrant : public GiftCodeServiceTest, public ::testing::WithParamInterface<FailedResult> {};

TEST_P(GiftResultsWithoutGrant, EndTheWaitWithAFailure) {
  const std::int64_t before = Balance();
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("CODE"));
  Deliver("RedeemResult", GetParam().payload);
  EXPECT_EQ(Balance(), before);
  EXPECT_THAT(ToastTexts(), ElementsAre(GetParam().toast));
  EXPECT_THAT(outcomes, ElementsAre(Outcome::Failure));
  EXPECT_TRUE(Idle());
  // The rows do not all log at the same level, so either error or warning is accepted.
  EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().logLine) || log.Contains(LogLevel::Warning, GetParam().logLine));
}

// The rows fail at successive stages: the payload cannot be parsed, it has no transaction key to
// file a receipt under, or its reward is not usable. The last one offers 0 under key 1 and an
// amount only under key 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, GiftResultsWithoutGrant,
    ::testing::Values(FailedResult{"NotJson", "not json", "Redeem failed. Please try again later",
                                   "redeem result payload invalid"},
                      FailedResult{"NoTransactionKey", Success(""), "Redeem failed. Please try again later",
                                   "gift redeem success without transactionKey; reward not delivered"},
                      FailedResult{"InvalidReward", Success("gift-bad", "{\"2\":5,\"1\":0}"),
                                   "Redeem failed. Reward is invalid", "gift reward invalid: tx="}),
    [](const ::testing::TestParamInfo<FailedResult>& info) { return info.param.name; });

// The receipt is kept even though its reward is unusable, and it ends as rejected rather than
// pending, so the transaction stays on record without being owed.
TEST_F(GiftCodeServiceTest, InvalidRewardMarksTheReceiptRejected) {
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("CODE"));
  Deliver("RedeemResult", Success("gift-bad", "[]"));
  EXPECT_EQ(ReceiptState("gift-bad"), "rejected");
  EXPECT_THAT(Reports("host_redeem_result").at(0), HasSubstr("\"actor\":\"reward_invalid\""));
}

// The payload names no account and no Submit has frozen one, so there is no owner to grant to or
// to file a receipt for.
TEST_F(GiftCodeServiceTest, ResultWithoutASubmissionIsNotGranted) {
  Deliver("RedeemResult", Success("gift-orphan"));
  EXPECT_EQ(ReceiptState("gift-orphan"), "<none>");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "gift redeem success without frozen account ownership"));
}

// The server has used up the code by the time the local grant fails, so the pending receipt is the
// only record of what the player is owed.
TEST_F(GiftCodeServiceTest, GrantFailureKeepsTheReceiptPendingAndLocksUntilRecovered) {
  // A balance at the limit makes the grant fail locally after the server accepted the code.
  VeltoSdkSaveData::WriteRawJson("{\"PlayerToken\":2147483647}", true);
  // Submitting still works with the balance at 2147483647; the failure comes only when the grant
  // tries to add 100 to it.
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("CODE"));
  Deliver("RedeemResult", Success("gift-stuck"));
  EXPECT_EQ(ReceiptState("gift-stuck"), "pending");
  EXPECT_TRUE(VeltoSdkGiftCodeService::IsClaimLocked());
  EXPECT_THAT(ToastTexts(), ElementsAre("Redeem failed. Please try again later"));
  EXPECT_THAT(Reports("host_redeem_result").at(0),
              HasSubstr("\"actor\":\"apply_failed\",\"result\":\"failed\",\"error_code\":\"reward_overflow\""));
  EXPECT_FALSE(VeltoSdkGiftCodeService::Submit("NEXT"));

  // Lowers the balance to make room but carries the receipts object over from the current save,
  // since replacing the whole document would lose the pending receipt.
  VeltoSdkSaveData::WriteRawJson(
      "{\"PlayerToken\":10,\"SdkRedeemReceipts\":" +
          VeltoSdkSaveData::ParseObject(VeltoSdkSaveData::ReadRawJson())->at("SdkRedeemReceipts").dump() + "}",
      true);
  VeltoSdkGiftCodeService::RecoverPendingReceipts();
  // The new balance of 10 plus the 100 held in the receipt.
  EXPECT_EQ(Balance(), 110);
  EXPECT_EQ(ReceiptState("gift-stuck"), "applied");
  // Idle is checked after this reset, so what is pinned is recovery followed by a reset, not
  // recovery alone.
  VeltoSdkGiftCodeService::ResetSessionState();
  EXPECT_TRUE(Idle());
}

// With no account signed in, ownership cannot be decided, so recovery leaves the receipts
// untouched. Once account-a is back, its own 7 are granted without a toast and account-c's receipt
// moves to that account's entry.
TEST_F(GiftCodeServiceTest, RecoveryWaitsForGameDataAndAnAccount) {
  ASSERT_TRUE(VeltoSdkWallet::SaveRedeemReceipt("gift-r", "{\"1\":7}", "account-a"));
  ASSERT_TRUE(VeltoSdkWallet::SaveRedeemReceipt("gift-none", "{\"1\":7}", "account-c"));
  platform->userId = "";
  VeltoSdkGiftCodeService::RecoverPendingReceipts();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "pending receipt recovery deferred: current account is empty"));
  EXPECT_EQ(ReceiptState("gift-r"), "pending");
  platform->userId = "account-a";
  const std::int64_t before = Balance();
  VeltoSdkGiftCodeService::RecoverPendingReceipts();
  EXPECT_EQ(Balance(), before + 7);
  EXPECT_EQ(ReceiptState("gift-r"), "applied");
  EXPECT_EQ(ArchivedReceipt("account-c", "gift-none"), "pending");
  EXPECT_THAT(ToastTexts(), IsEmpty());
}

// Shutdown ends the subscription to the bridge, and ResetSessionState clears the wait and the
// lock. Both are called here, so a result delivered afterwards leaves no receipt behind.
TEST_F(GiftCodeServiceTest, ResetsEndTheWaitAndTheLock) {
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("CODE"));
  VeltoSdkGiftCodeService::Shutdown();
  VeltoSdkGiftCodeService::ResetSessionState();
  EXPECT_TRUE(Idle());
  RunSeconds(61);  // the old guard does nothing
  EXPECT_THAT(outcomes, IsEmpty());
  Deliver("RedeemResult", Success("gift-x"));  // no longer subscribed
  EXPECT_EQ(ReceiptState("gift-x"), "<none>");
}

// A redelivered result names its account, because it may arrive in a run where no Submit has
// frozen an owner.
std::string Redelivered(const std::string& tx, const std::string& account) {
  return nlohmann::ordered_json({{"ok", true}, {"transactionKey", tx}, {"rewardJson", "{\"1\":100}"},
                                 {"accountId", account}, {"redelivered", true}})
      .dump();
}

// The SDK keeps sending a result until its receipt is acknowledged, so the host acknowledges only once the
// receipt (or the grant itself) is stored, whichever way the result ends.
TEST_F(GiftCodeServiceTest, AResultIsAcknowledgedOnlyOnceItsReceiptIsStored) {
  // Four endings in a row: granted, already granted, invalid reward, and owner no longer signed
  // in. Each leaves a stored receipt behind, so each is acknowledged, the repeated transaction
  // included.
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("CODE"));
  Deliver("RedeemResult", Success("gift-ok"));
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("CODE"));
  Deliver("RedeemResult", Success("gift-ok"));  // already granted
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("CODE"));
  Deliver("RedeemResult", Success("gift-invalid", "[]"));
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("CODE"));
  platform->userId = "account-b";
  Deliver("RedeemResult", Success("gift-late"));
  EXPECT_THAT(platform->redemptionsAcknowledged, ElementsAre("gift-ok", "gift-ok", "gift-invalid", "gift-late"));

  // A save that turns invalid while the code is out: nothing can be stored, so nothing is acknowledged.
  platform->userId = "account-a";
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("CODE"));
  // The save is damaged only after Submit, because Submit itself refuses a code when no receipt
  // can be stored.
  NewGamesPlayersPrefsManagers::Instance().SaveData("PlayerToken", -5);
  Deliver("RedeemResult", Success("gift-unstored"));
  // Still the four from above: leaving this result unacknowledged makes the SDK send it again
  // later.
  EXPECT_EQ(platform->redemptionsAcknowledged.size(), 4u);
  EXPECT_EQ(ReceiptState("gift-unstored"), "<none>");
}

// A redelivered result is handled apart from the code in flight: it grants and acknowledges, but
// does not touch the wait, the outcomes or the toasts.
TEST_F(GiftCodeServiceTest, ARedeliveredResultIsGrantedOnceSilentlyWithoutEndingTheWaitInFlight) {
  const std::int64_t before = Balance();
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("NEWCODE"));
  Deliver("RedeemResult", Redelivered("gift-old", "account-a"));
  Deliver("RedeemResult", Redelivered("gift-old", "account-a"));  // sent again before the acknowledgement landed
  EXPECT_EQ(Balance(), before + 100);
  EXPECT_EQ(ReceiptState("gift-old"), "applied");
  EXPECT_THAT(ToastTexts(), IsEmpty());
  EXPECT_THAT(outcomes, IsEmpty());
  EXPECT_TRUE(VeltoSdkGiftCodeService::IsAwaiting()) << "the new code still waits for its own result";
  // The repeat is acknowledged again although it grants nothing, since otherwise the SDK would go
  // on sending it.
  EXPECT_THAT(platform->redemptionsAcknowledged, ElementsAre("gift-old", "gift-old"));

  Deliver("RedeemResult", Success("gift-new"));
  // 100 from the redelivered gift and 100 from the new code.
  EXPECT_EQ(Balance(), before + 200);
  EXPECT_THAT(outcomes, ElementsAre(Outcome::Success));
}

TEST_F(GiftCodeServiceTest, ARedeliveredResultOfAnotherAccountIsFiledWithItsArchiveEntry) {
  const std::int64_t before = Balance();
  Deliver("RedeemResult", Redelivered("gift-c", "account-c"));
  // Without an account there is no archive entry to file the receipt under, so this one is only
  // logged.
  Deliver("RedeemResult", Redelivered("gift-anon", ""));
  EXPECT_EQ(Balance(), before);
  EXPECT_EQ(ReceiptState("gift-c"), "<none>");
  EXPECT_EQ(ArchivedReceipt("account-c", "gift-c"), "pending");
  EXPECT_THAT(platform->redemptionsAcknowledged, ElementsAre("gift-c")) << "one without an owner stays owed";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "redelivered gift result ignored: no transaction or account"));
}

// A throwing page handler must not break the redemption. The busy handler already throws during
// Submit, which still has to return true, and the grant must be recorded whatever either handler
// does.
TEST_F(GiftCodeServiceTest, HandlerErrorsAreContained) {
  VeltoSdkGiftCodeService::BusyChanged.Subscribe([](bool) { throw std::runtime_error("page gone"); });
  VeltoSdkGiftCodeService::Completed.Subscribe([](Outcome) { throw std::runtime_error("page gone"); });
  ASSERT_TRUE(VeltoSdkGiftCodeService::Submit("CODE"));
  Deliver("RedeemResult", Success("gift-1"));
  EXPECT_EQ(ReceiptState("gift-1"), "applied");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "gift busy handler failed: page gone"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "gift completed handler failed: page gone"));
}

}  // namespace
}  // namespace Brambly::Sdk
