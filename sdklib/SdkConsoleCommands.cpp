#include "sdklib/SdkConsoleCommands.h"

#include <charconv>
#include <functional>
#include <map>
#include <optional>

#include "engine/core/ConsoleRegistry.h"
#include "engine/core/GameObject.h"
#include "sdklib/AccountChooser.h"
#include "sdklib/AccountChooserView.h"
#include "sdklib/LocalSdk.h"
#include "sdklib/PurchasePanel.h"
#include "sdklib/SdkControls.h"

namespace velto_local {

namespace {

using Json = nlohmann::ordered_json;
using Words = std::vector<std::string>;

constexpr int MaxLatencyMs = 600000;

Json Ok(Json fields = Json::object()) {
  Json reply{{"ok", true}};
  reply.update(fields);
  return reply;
}

Json Fail(const std::string& error) { return Json{{"ok", false}, {"error", error}}; }

std::optional<int> WholeNumber(const std::string& text, int min, int max) {
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

Json Account(const Words& words) {
  if (words.size() != 2) return Fail("sdk account needs one account id");
  const auto sdk = LocalSdk::Active();
  if (!sdk) return Fail("the local sdk is not running");
  if (!AccountDirectory::IsValidAccountId(words[1])) {
    return Fail("account ids are 1 to 64 letters, digits, '_', '-' or '.'");
  }
  const bool switched = sdk->SwitchAccount(words[1]);
  return Ok({{"account", words[1]}, {"switched", switched}});
}

Json Purchase(const Words& words) {
  const auto outcome = words.size() == 2 ? ParsePurchaseOutcome(words[1]) : std::nullopt;
  if (!outcome) return Fail("sdk purchase needs approve, cancel, pending or fail");
  SdkControls::Update([&](SdkControls::Overrides& o) { o.purchaseOutcome = outcome; });
  return Ok({{"purchaseOutcome", PurchaseOutcomeName(*outcome)}});
}

Json Latency(const Words& words, std::optional<int> SdkControls::Overrides::*field, const char* key) {
  const auto ms = words.size() == 2 ? WholeNumber(words[1], 0, MaxLatencyMs) : std::nullopt;
  if (!ms) return Fail("sdk " + words[0] + " needs milliseconds from 0 to " + std::to_string(MaxLatencyMs));
  SdkControls::Update([&](SdkControls::Overrides& o) { o.*field = ms; });
  return Ok({{key, *ms}});
}

Json CatalogStatus(const Words& words) {
  std::optional<int> status;
  if (words.size() == 2) status = words[1] == "timeout" ? std::optional<int>(0) : WholeNumber(words[1], 100, 599);
  if (!status) return Fail("sdk catalog-status needs an HTTP status (100 to 599) or timeout");
  SdkControls::Update([&](SdkControls::Overrides& o) { o.catalogStatus = status; });
  return Ok({{"catalogStatus", *status == 0 ? Json("timeout") : Json(*status)}});
}

Json SignOut(const Words& words) {
  const auto mode = words.size() == 2 ? ParseSignOutMode(words[1]) : std::nullopt;
  if (!mode) return Fail("sdk signout needs ok, fail or gone");
  SdkControls::Update([&](SdkControls::Overrides& o) { o.signOut = mode; });
  return Ok({{"signOut", SignOutModeName(*mode)}});
}

Json CloudUpload(const Words& words) {
  const auto mode = words.size() == 2 ? ParseCloudUploadMode(words[1]) : std::nullopt;
  if (!mode) return Fail("sdk upload needs ok, fail or timeout");
  SdkControls::Update([&](SdkControls::Overrides& o) { o.cloudUpload = mode; });
  return Ok({{"cloudUpload", CloudUploadModeName(*mode)}});
}

Json Restart(const Words& words) {
  if (words.size() != 2 || (words[1] != "on" && words[1] != "off")) return Fail("sdk restart needs on or off");
  const bool allowed = words[1] == "on";
  SdkControls::Update([&](SdkControls::Overrides& o) { o.restartAllowed = allowed; });
  return Ok({{"restartAllowed", allowed}});
}

// The window's pay / cancel panel for the next purchases, also headless (where purchases are otherwise decided
// at once), so that a script can show it; off gives the purchases back to the configured outcome.
Json PaymentPanel(const Words& words) {
  if (words.size() != 2 || (words[1] != "on" && words[1] != "off")) return Fail("sdk payment-panel needs on or off");
  const auto sdk = LocalSdk::Active();
  if (!sdk) return Fail("the local sdk is not running");
  const bool on = words[1] == "on";
  sdk->SetPurchaseDecider(on ? PurchasePanel::Create() : nullptr);
  return Ok({{"paymentPanel", on}});
}

// The window's chooser when the library has one; else (headless) a chooser panel installed for the rest of the
// run, so that later sign-ins after a sign-out ask it too.
std::shared_ptr<AccountChooser> ChooserOf(LocalSdk& sdk) {
  auto chooser = std::dynamic_pointer_cast<AccountChooser>(sdk.CurrentSignInDecider());
  if (!chooser) {
    chooser = AccountChooser::Create();
    sdk.SetSignInDecider(chooser);
  }
  return chooser;
}

AccountChooserView* ShowingChooser() {
  for (auto* view : engine::GameObject::FindObjectsOfType<AccountChooserView>(true)) {
    if (view->IsShowing()) return view;
  }
  return nullptr;
}

Json ChooserShow() {
  const auto sdk = LocalSdk::Active();
  if (!sdk) return Fail("the local sdk is not running");
  Json offered = Json::array();
  try {
    for (const auto& account : sdk->KnownAccounts()) offered.push_back({{"id", account.id}, {"label", account.label}});
    if (!sdk->OfferAccounts(ChooserOf(*sdk))) return Fail("no account is known yet");
  } catch (const std::exception& error) {
    return Fail(std::string("cannot offer the accounts: ") + error.what());
  }
  return Ok({{"offered", offered}});
}

Json ChooserAnswer(const Words& words) {
  AccountChooserView* view = ShowingChooser();
  if (!view) return Fail("no account chooser is showing (it appears a frame after it is asked)");
  const auto offered = view->Offered();
  if (words[1] == "guest") {
    view->NewGuest();
    return Ok({{"newGuest", true}});
  }
  if (words[1] == "close") {
    view->Close();
    return Ok({{"account", offered.front().id}});
  }
  const auto n = words.size() == 3 ? WholeNumber(words[2], 1, static_cast<int>(offered.size())) : std::nullopt;
  if (!n) return Fail("sdk chooser pick needs an account number from 1 to " + std::to_string(offered.size()));
  const std::size_t index = static_cast<std::size_t>(*n - 1);
  view->Pick(index);
  return Ok({{"account", offered[index].id}});
}

Json Chooser(const Words& words) {
  const bool known = words.size() >= 2 && (words[1] == "show" || words[1] == "pick" || words[1] == "guest" ||
                                          words[1] == "close");
  const bool arity = known && words.size() == (words[1] == "pick" ? 3u : 2u);
  if (!arity) return Fail("sdk chooser needs show, pick N, guest or close");
  return words[1] == "show" ? ChooserShow() : ChooserAnswer(words);
}

Json State(const Words& words) {
  if (words.size() != 1) return Fail("sdk state takes no arguments");
  const auto sdk = LocalSdk::Active();
  return Ok(sdk ? sdk->State() : Json{{"initialized", false}});
}

}  // namespace

Json SdkConsoleCommands::Run(const Words& words) {
  static const std::map<std::string, std::function<Json(const Words&)>, std::less<>> commands{
      {"account", Account},
      {"chooser", Chooser},
      {"purchase", Purchase},
      {"latency", [](const Words& w) { return Latency(w, &SdkControls::Overrides::latencyMs, "latencyMs"); }},
      {"redeem-latency",
       [](const Words& w) { return Latency(w, &SdkControls::Overrides::redeemLatencyMs, "redeemLatencyMs"); }},
      {"catalog-status", CatalogStatus},
      {"signout", SignOut},
      {"upload", CloudUpload},
      {"restart", Restart},
      {"payment-panel", PaymentPanel},
      {"state", State},
  };
  if (words.empty()) return Fail("sdk needs a subcommand: account, chooser, purchase, latency, redeem-latency, "
                                 "catalog-status, signout, upload, restart, payment-panel, state");
  const auto command = commands.find(words[0]);
  if (command == commands.end()) return Fail("unknown sdk subcommand: " + words[0]);
  return command->second(words);
}

void SdkConsoleCommands::Register(engine::ConsoleRegistry& console) {
  console.Register("sdk", [](const engine::ConsoleRegistry::Args& args) {
    return engine::ConsoleRegistry::Reply(Run(args.words));
  });
}

}  // namespace velto_local
