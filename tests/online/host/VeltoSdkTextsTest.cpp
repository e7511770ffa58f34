/*
 * Checks which text a player sees when redeeming a gift code fails. Each table row feeds an error
 * code and a server message to GiftCodeToast and compares the whole result. The rows show two
 * stages: some codes decide the text alone, while SERVER_REJECTED has it chosen from words in the
 * message. What neither stage recognises ends in the general "Redeem failed" text.
 */
#include "online/host/VeltoSdkTexts.h"

#include <gtest/gtest.h>

#include <string>

using Brambly::Sdk::VeltoSdkTexts;

namespace {

struct ToastCase {
  const char* errorCode;
  const char* message;
  std::string expected;
};

class GiftCodeToastTable : public ::testing::TestWithParam<ToastCase> {};

// Code and message are printed on failure because ToastCase has no printer of its own, and
// GoogleTest would otherwise show it as raw bytes.
TEST_P(GiftCodeToastTable, MapsCodeAndMessageToText) {
  const ToastCase& c = GetParam();
  EXPECT_EQ(VeltoSdkTexts::GiftCodeToast(c.errorCode, c.message), c.expected)
      << "code=" << c.errorCode << " message=" << c.message;
}

// Several rows pin precedence. REDEEM_INVALID_CODE with "expired" still reads as not valid, so the
// message is ignored for that code. "expired and invalid" also gives not valid, so the invalid
// check wins over the expired one. Message words match in any letter case, as "Code NOT FOUND"
// shows, and Chinese messages lead to the same texts as English ones.
INSTANTIATE_TEST_SUITE_P(
    Codes, GiftCodeToastTable,
    ::testing::Values(
        ToastCase{"EMPTY_INPUT", "", "Enter a gift code first"},
        ToastCase{"REDEEM_INVALID_CODE", "expired", "This gift code is not valid"},
        ToastCase{"NETWORK_ERROR", "", "Network error. Please check your connection and try again"},
        ToastCase{"AUTH_NETWORK", "", "Network error. Please check your connection and try again"},
        ToastCase{"REDEEM_BUSY", "expired", "Redeem failed. Please try again later"},
        ToastCase{"AUTH_TOKEN_EXPIRED", "", "Redeem failed. Please try again later"},
        ToastCase{"", "expired", "Redeem failed. Please try again later"},
        ToastCase{"SOMETHING_NEW", "", "Redeem failed. Please try again later"},
        // The code is matched case-sensitively, so the classifier does not run for a lower-case code.
        ToastCase{"server_rejected", "code expired", "Redeem failed. Please try again later"},
        ToastCase{"SERVER_REJECTED", "", "Redeem failed. Please try again later"},
        ToastCase{"SERVER_REJECTED", "You Have Reached the limit", "You have already used this gift code"},
        ToastCase{"SERVER_REJECTED", "Code NOT FOUND", "This gift code is not valid"},
        ToastCase{"SERVER_REJECTED", "expired and invalid", "This gift code is not valid"},
        ToastCase{"SERVER_REJECTED", "Usage Limit hit", "You have already used this gift code"},
        ToastCase{"SERVER_REJECTED", "This code EXPIRED", "This gift code has expired"},
        ToastCase{"SERVER_REJECTED", "event ended", "This gift code event has ended"},
        ToastCase{"SERVER_REJECTED", "campaign closed", "This gift code event has ended"},
        ToastCase{"SERVER_REJECTED", "code is empty", "Enter a gift code first"},
        ToastCase{"SERVER_REJECTED", "Code is required", "Enter a gift code first"},
        ToastCase{"SERVER_REJECTED", "已达到该兑换码的使用上限", "You have already used this gift code"},
        ToastCase{"SERVER_REJECTED", "兑换码不存在", "This gift code is not valid"},
        ToastCase{"SERVER_REJECTED", "兑换码无效", "This gift code is not valid"},
        ToastCase{"SERVER_REJECTED", "兑换码已过期", "This gift code has expired"},
        ToastCase{"SERVER_REJECTED", "活动已关闭", "This gift code event has ended"},
        ToastCase{"SERVER_REJECTED", "活动已结束", "This gift code event has ended"},
        ToastCase{"SERVER_REJECTED", "兑换码不能为空", "Enter a gift code first"},
        ToastCase{"SERVER_REJECTED", "try later", "Redeem failed. Please try again later"}));

}  // namespace
