#pragma once

namespace engine {
class ConsoleRegistry;
}  // namespace engine

// The game's automation commands:
//   state        the game's state (see NewGamesAutomations::State)
//   drop C L     drags the front card onto cell (column C, line L) with real pointer events
//   tap C L      clicks that cell
//   idle [MAX]   runs frames until no timer and no tween is pending, at most MAX (default 1200):
//                {"ok":true,"frames":n,"idle":true|false}
class GameConsoleCommands {
 public:
  static constexpr long long DefaultIdleFrames = 1200;

  static void Register(engine::ConsoleRegistry& console);
};
