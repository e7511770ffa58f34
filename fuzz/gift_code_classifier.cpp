// A rejected gift code comes back with the server's error code and free text, in any language and any bytes;
// the classifier must always pick one of the texts the player may be shown, whatever it is given.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "online/host/VeltoSdkTexts.h"

using Brambly::Sdk::VeltoSdkTexts;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::set<std::string> shown = {
      VeltoSdkTexts::GiftEmpty,       VeltoSdkTexts::GiftFailed,     VeltoSdkTexts::GiftNetworkError,
      VeltoSdkTexts::GiftInvalid,     VeltoSdkTexts::GiftAlreadyUsed, VeltoSdkTexts::GiftExpired,
      VeltoSdkTexts::GiftEventEnded};
  // The error code is the first line, the message the rest.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view code = input.substr(0, newline);
  const std::string_view message = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  const std::string toast = VeltoSdkTexts::GiftCodeToast(code, message);
  if (!shown.count(toast)) __builtin_trap();
  const std::string rejection = VeltoSdkTexts::ClassifyServerRejection(message);
  if (!shown.count(rejection)) __builtin_trap();
  if (code == "SERVER_REJECTED" && toast != rejection) __builtin_trap();
  // Letter case of English words never changes the verdict.
  std::string upper(message);
  for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  if (VeltoSdkTexts::ClassifyServerRejection(upper) != rejection) __builtin_trap();
  return 0;
}
