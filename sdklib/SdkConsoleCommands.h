#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class ConsoleRegistry;
}  // namespace engine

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

  // Registers "sdk", which replies at once.
  static void Register(engine::ConsoleRegistry& console);
};

}  // namespace velto_local
