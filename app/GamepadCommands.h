#pragma once

class AutomationConsole;

// The console commands of keyboard and gamepad play:
//   pad attach        plugs in a virtual game controller (SDL's virtual joystick driver) while the game runs;
//                     replies once the game has opened it {"ok":true,"opened":n} (controllers open), or after
//                     PlugFrames frames with what is open then
//   pad detach        unplugs it: {"ok":true,"opened":n}
//   pad BUTTON        presses and releases a button of the attached controller: a, b, x, y, start, back, lb,
//                     rb, up, down, left, right (the d-pad); replies after the frame that handled the release
//   pad lean DIR      leans the left stick fully up, down, left or right, then lets it back to rest
//       the controller's state changes go through SDL's joystick and game controller layers, so the game
//       sees them exactly as a real controller's
//   focus             what keys and the gamepad act on: {"ok":true,"top":page,"focus":path|null,
//                     "cursor":[column,line]|null,"hint":[column,line]|null,"rested":seconds}
class GamepadCommands {
 public:
  static constexpr long long PlugFrames = 30;

  static void Register(AutomationConsole& console);
  // Unplugs the virtual controller, if attached (the app's end).
  static void Detach();
};
