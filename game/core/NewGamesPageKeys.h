#pragma once

// The registry keys of the pages the game's core opens or closes without seeing their classes, which live in
// game/screens (a page's key is its class name; GameScreens registers the classes under them).
struct NewGamesPageKeys {
  static constexpr const char* Start = "NewvsUIsGamesStarts";
  static constexpr const char* Run = "NewvsUIsGamesRuns";
  static constexpr const char* Results = "NewvsUIsGamesResults";
  static constexpr const char* NewRecord = "NewvUIsGamesNewsRecords";
  static constexpr const char* MaxNumber = "NewvUIsGamesMaxsBoxs";
  static constexpr const char* Course = "NewvUIsGamesCourses";
};
