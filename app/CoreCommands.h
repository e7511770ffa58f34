#pragma once

namespace engine {
class ConsoleRegistry;
}  // namespace engine

// The console commands of the engine itself: frames N, prefs KEY, quit.
class CoreCommands {
 public:
  static void Register(engine::ConsoleRegistry& console);
};
