#pragma once

// The pages of game/screens that the game's core opens by registry key (NewGamesPageKeys). The game's scene
// registers them before it is built; a fixture that runs the core's states without the scene does the same.
class GameScreens {
 public:
  static void Register();
};
