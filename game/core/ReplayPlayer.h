#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/core/RoundRecord.h"

// Plays a recorded round back on the real game, through the input a player gives: it presses Play with the
// record's seed pinned, then gives each recorded input once the round rests (a drop with a pointer drag, a
// tool as its button then a tap on the cell, fill, revive and decline as their buttons) and taps the tips
// away. Before each input it compares the round with the record's check, and at the end the outcome, so the
// first move that plays out differently is named. The window shows it at a speed (engine time scale) with
// pause and single steps; headless it runs as fast as frames go.
class ReplayPlayer {
 public:
  enum class Status { Playing, Matched, Differs };

  // Plays `record` from the next frame on (the start page must be up, a player past the tutorial).
  static void Start(RoundRecord record);
  static void Stop();
  static bool Running() { return systemId != 0; }

  static Status CurrentStatus() { return status; }
  // What differs, naming the move ("" while it matches).
  static const std::string& Difference() { return difference; }
  // Inputs given so far.
  static std::size_t Given() { return next; }

  // Speed of the window's playback, 1, 2 or 4 (other values are refused: false).
  static bool SetSpeed(float speed);
  static void SetPaused(bool paused);
  static bool Paused() { return paused; }
  // While paused, gives the next input and plays until the round rests again.
  static void Step();

  // One decision on the game as it is now; public for the tests.
  static void Act();

 private:
  static void Tick();
  static bool ActOnPages();
  // The next input, once the round rests (or, with `offer`, once the revive offer is up).
  static void GiveInput(bool offer);
  static void Finish();
  static void Differ(std::string what);
  // The move whose result a check before input `index` shows.
  static std::string MoveName(std::size_t index);

  static inline std::uint64_t systemId = 0;
  static inline std::optional<RoundRecord> record;
  static inline std::size_t next = 0;  // index of the next input to give
  static inline bool started = false;  // Play was pressed
  static inline bool toolArmed = false;
  static inline Status status = Status::Playing;
  static inline std::string difference;
  static inline bool paused = false;
  static inline bool stepping = false;
  static inline int cooldown = 0;
  static inline float playSpeed = 1;
};
