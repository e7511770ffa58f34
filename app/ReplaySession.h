#pragma once

class CommandLine;

// numble --replay FILE: the recorded round played back on the real game, in a data folder of its own (a
// temporary one, removed afterwards, so the player's data is never touched), offline, as a player past the
// tutorial with diamonds enough for every tool and revive the record uses. In the window it plays at
// --speed (1, 2 or 4; keys 1, 2 and 4 change it), Space pauses and resumes, Right gives one input while
// paused. With --headless --verify it plays as fast as frames go and prints whether the outcome matches.
class ReplaySession {
 public:
  static constexpr int Matched = 0;
  static constexpr int Differs = 1;
  static constexpr int Unreadable = 2;
  static constexpr long long MaxFrames = 5'000'000;  // a headless replay that never ends differs

  // The exit code: Matched, Differs (the first move that differs printed) or Unreadable (the reason printed).
  static int Run(const CommandLine& line);
};
