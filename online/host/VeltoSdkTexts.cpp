#include "online/host/VeltoSdkTexts.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Brambly::Sdk {

namespace {

// One classifier rule: English fragments are looked up in the lower-cased message, the others in the
// message as received (the Chinese fragments have no case).
struct RejectionRule {
  std::vector<std::string_view> lowerFragments;
  std::vector<std::string_view> rawFragments;
  const char* text;
};

// Order matters: "invalid" must win over "expired" for a message holding both.
const std::array<RejectionRule, 9> Rules{{
    {{"you have reached", "already used"}, {"已达到该兑换码的使用上限"}, VeltoSdkTexts::GiftAlreadyUsed},
    {{"not found", "cannot be found", "invalid"}, {"不存在"}, VeltoSdkTexts::GiftInvalid},
    {{}, {"无效"}, VeltoSdkTexts::GiftInvalid},
    {{"usage limit", "limit reached"}, {}, VeltoSdkTexts::GiftAlreadyUsed},
    {{"expired"}, {"已过期"}, VeltoSdkTexts::GiftExpired},
    {{"closed", "ended"}, {"已关闭"}, VeltoSdkTexts::GiftEventEnded},
    {{}, {"活动已结束"}, VeltoSdkTexts::GiftEventEnded},
    {{"cannot be empty", "is empty", "code is required"}, {}, VeltoSdkTexts::GiftEmpty},
    {{}, {"不能为空"}, VeltoSdkTexts::GiftEmpty},
}};

// Invariant lower-casing: ASCII letters only, so multi-byte UTF-8 sequences pass through untouched.
std::string LowerAscii(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lowered;
}

bool ContainsAny(std::string_view haystack, const std::vector<std::string_view>& fragments) {
  return std::any_of(fragments.begin(), fragments.end(),
                     [&](std::string_view f) { return haystack.find(f) != std::string_view::npos; });
}

}  // namespace

std::string VeltoSdkTexts::GiftCodeToast(std::string_view errorCode, std::string_view message) {
  if (errorCode == "EMPTY_INPUT") return GiftEmpty;
  if (errorCode == "REDEEM_INVALID_CODE") return GiftInvalid;
  if (errorCode == "NETWORK_ERROR" || errorCode == "AUTH_NETWORK") return GiftNetworkError;
  if (errorCode == "SERVER_REJECTED") return ClassifyServerRejection(message);
  // The remaining known codes (busy, unavailable, not ready, auth failures...) share the generic text.
  return GiftFailed;
}

std::string VeltoSdkTexts::ClassifyServerRejection(std::string_view message) {
  if (message.empty()) return GiftFailed;
  const std::string lowered = LowerAscii(message);
  for (const RejectionRule& rule : Rules) {
    if (ContainsAny(lowered, rule.lowerFragments) || ContainsAny(message, rule.rawFragments)) return rule.text;
  }
  return GiftFailed;
}

}  // namespace Brambly::Sdk
