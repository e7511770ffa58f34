/*
 * Adapts the game's automation functions to console commands. The state, drop and tap commands
 * answer at once with the JSON the game returns, while idle may hand the console a check that is
 * asked again as frames go by until it yields a reply.
 */
#include "app/GameConsoleCommands.h"

#include <charconv>
#include <cstdint>

#include "app/AutomationConsole.h"
#include "engine/core/Time.h"
#include "game/core/NewGamesAutomations.h"

namespace {

using Outcome = AutomationConsole::Outcome;
using Args = AutomationConsole::Args;
using Json = AutomationConsole::Json;

// The game's replies are whole console replies already.
Outcome Reply(Json reply) { return {std::move(reply), {}}; }

// Shared by the commands that take a cell; the text must parse as a cell before the game function
// is called.
Outcome OnCell(const Args& args, Json (*command)(int, int), const char* usage) {
  const auto cell = NewGamesAutomations::ParseCell(args.rest);
  if (!cell) return AutomationConsole::Fail(usage);
  return Reply(command(cell->first, cell->second));
}

Outcome Idle(const Args& args) {
  long long limit = GameConsoleCommands::DefaultIdleFrames;
  if (!args.rest.empty()) {
    const auto result = std::from_chars(args.rest.data(), args.rest.data() + args.rest.size(), limit);
    // Requiring the parse to stop at the very end refuses input such as "12x".
    if (result.ec != std::errc() || result.ptr != args.rest.data() + args.rest.size() || limit < 0) {
      return AutomationConsole::Fail("idle takes at most one whole number >= 0");
    }
  }
  const std::int64_t start = engine::Time::FrameCount();
  // Captures by value, since the check outlives this call. Reaching the limit is still an ok
  // reply, with idle false.
  auto check = [start, limit]() -> std::optional<Json> {
    const std::int64_t frames = engine::Time::FrameCount() - start;
    const bool idle = NewGamesAutomations::IsIdle();
    if (!idle && frames < limit) return std::nullopt;
    return AutomationConsole::OkReply({{"frames", frames}, {"idle", idle}});
  };
  // Asked once before waiting, so a game already at rest answers with frames 0, as does a limit of
  // 0.
  if (auto done = check()) return {*done, {}};
  return AutomationConsole::Wait(check);
}

}  // namespace

void GameConsoleCommands::Register(engine::ConsoleRegistry& console) {
  console.Register("state", [](const Args&) { return Reply(NewGamesAutomations::State()); });
  console.Register("drop", [](const Args& args) { return OnCell(args, &NewGamesAutomations::Drop, "drop needs C L"); });
  console.Register("tap", [](const Args& args) { return OnCell(args, &NewGamesAutomations::Tap, "tap needs C L"); });
  console.Register("idle", Idle);
}
