#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velto_local {

// The automation console's "sdk" commands, which steer the local SDK:
//   sdk account ID                         switch the signed-in account
//   sdk chooser show|pick N|guest|close    offer the known accounts on the built-in chooser / answer it
//   sdk purchase approve|cancel|pending|fail   outcome of the next purchases
//   sdk latency MS / sdk redeem-latency MS  reply latency of store and billing / of gift codes
//   sdk catalog-status HTTP|timeout         status of the next catalog replies (200 restores; timeout: none)
//   sdk signout ok|fail|gone               sdk restart on|off               sdk state
//   sdk upload ok|fail|timeout             how the cloud answers uploads (refuses them / never answers)
// Each answers one JSON object: {"ok":true, ...} or {"ok":false,"error":...}.
class SdkConsoleCommands {
 public:
  using Json = nlohmann::ordered_json;

  // `words` are the words after "sdk".
  static Json Run(const std::vector<std::string>& words);

  // Registers "sdk" in a console registry with the automation console's shape (Register(name, handler) where the
  // handler takes Args with `words` and returns Outcome{reply, pending}). A template, so the library does not
  // depend on the app that owns the console.
  template <typename Console>
  static void RegisterInto(Console& console) {
    console.Register("sdk", [](const typename Console::Args& args) {
      return typename Console::Outcome{Run(args.words), nullptr};
    });
  }
};

}  // namespace velto_local
