#pragma once

class AutomationConsole;

// The console commands of the engine itself: frames N, prefs KEY, quit.
class CoreCommands {
 public:
  static void Register(AutomationConsole& console);
};
