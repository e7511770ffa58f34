#pragma once

// The game's only scene, built in code: the object that carries the game driver, once the pages the core opens
// by key are registered. Everything else (the UI root, the pages, the pools) is made by the driver and the page
// manager when they start.
class NewGamesScenes {
 public:
  static constexpr const char* DriverObjectName = "NewGamePlaysLogics";

  static void BuildGameScene();
  // Queues the start page's art for decoding ahead of everything else: the start page is the first picture, and
  // its art is known from its template before the window opens or the page is built.
  static void WarmFirstPicture();
};
