/*
 * Shows the host's short messages and coin gains through the game's toast overlay, one merge key
 * per channel. The text channels share Show, while coin gains build their own options because they
 * also carry an amount. Both paths consult the silent depth that RunSilent raises.
 */
#include "online/host/VeltoSdkToast.h"

#include <exception>
#include <string>

#include "game/ui/GameToast.h"
#include "online/host/VeltoSdkLog.h"

namespace Brambly::Sdk {

namespace {

std::string CoinText(std::int64_t amount) { return "coin +" + std::to_string(amount); }

}  // namespace

void VeltoSdkToast::Show(std::string_view text, const char* mergeKey) {
  if (text.empty() || silentDepth > 0) return;
  // A failing overlay is only logged, so it cannot break off the payment or gift step that reports
  // through it.
  try {
    GameToast::Options options = GameToast::Defaults;
    options.mergeKey = mergeKey;
    options.mergeWindow = MergeWindow;
    GameToast::Show(text, options);
  } catch (const std::exception& e) {
    VeltoSdkLog::Warn(std::string("toast failed: ") + e.what());
  }
}

void VeltoSdkToast::Account(std::string_view text) { Show(text, AccountMergeKey); }
void VeltoSdkToast::Payment(std::string_view text) { Show(text, PaymentMergeKey); }
void VeltoSdkToast::Gift(std::string_view text) { Show(text, GiftMergeKey); }
// One recovery notice at a time: the restore's takes over the damage notice however long after it comes.
void VeltoSdkToast::Recovery(std::string_view text) {
  GameToast::ClearByKey(RecoveryMergeKey);
  Show(text, RecoveryMergeKey);
}

void VeltoSdkToast::CurrencyGain(std::int64_t amount) {
  if (amount <= 0 || silentDepth > 0) return;
  try {
    GameToast::Options options = GameToast::Defaults;
    options.mergeKey = CurrencyMergeKey;
    options.amount = amount;
    // Amount and formatter go along so that a merged toast can write the sum: gains of 5 and 7
    // read "coin +12".
    options.formatter = CoinText;
    GameToast::Show(CoinText(amount), options);
  } catch (const std::exception& e) {
    VeltoSdkLog::Warn(std::string("currency toast failed: ") + e.what());
  }
}

void VeltoSdkToast::RunSilent(const std::function<void()>& action) {
  // The destructor lowers the depth on an exception too. Within nested scopes it goes from 2 to 1,
  // still silent.
  struct Scope {
    Scope() { ++silentDepth; }
    ~Scope() { --silentDepth; }
  } scope;
  if (action) action();
}

}  // namespace Brambly::Sdk
