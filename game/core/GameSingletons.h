#pragma once
#include <vector>

// Every singleton and static of the game that outlives a scene, in one list: the in-place rebuild after a
// logout or an account switch releases them from here, and the tests walk the same list to bring a process
// back to a cold start. A new singleton is added to the list in GameSingletons.cpp, next to its release.
class GameSingletons {
 public:
  struct Entry {
    const char* name;
    // False for data that belongs to no account (the level table, the number sprites, the stateless platform
    // doorway): a logout keeps it, and only a cold start drops it.
    bool releasedOnLogout;
    // Whether the release reaches into the engine's scene; while the engine is down, the scene took the
    // singleton's objects with it and only the static side is left to forget.
    bool touchesScene;
    void (*release)();
    bool (*atColdStart)();
  };

  // The list, in release order: the pages first (they hold the game objects the later entries own).
  static const std::vector<Entry>& Registry();

  // Releases everything the old account left in the game, for the rebuild after a logout or a switch.
  static void ReleaseForRebuild();
  // Releases the account-free data a logout keeps; with ReleaseForRebuild, the state of a fresh process.
  static void ReleaseKeptData();
  // Clears the game's pending timers, so nothing of the old round fires while a rebuild waits.
  static void StopTimers();
};
