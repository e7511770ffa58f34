#pragma once
#include <cstdint>
#include <string>

// A small bot that plays the real game through the input a player gives: it presses buttons with a click
// through the event system and drags the front card with pointer events, exactly as the console's "click"
// and "drop" do. It plays Play, drops the card where it makes a merge when one exists (the best scoring),
// pays a revive it can afford and otherwise declines once it may, plays again from the results, and taps
// the tips away. It waits while a pop-up runs by itself, and while a page it did not open (pause, shop,
// settings, gift code) is up, so a watcher can interrupt it by pausing.
class Autoplay {
 public:
  static constexpr int ThinkFrames = 12;  // frames between two actions, so a watcher can follow the game

  // Joins the pointer phase of this engine run, behind the UI's pointer events; it acts only while started.
  static void Install();
  // Plays every frame from now on; a second Start does nothing.
  static void Start();
  static void Stop();
  static bool Running();
  // Drops made since the process started.
  static std::int64_t Moves() { return moves; }

  // One decision on the game as it is now; what was done ("drop 1 2", "click ...") or "" when it waited.
  static std::string Act();
  // A page is still coming in or going out: the bot, like a player, waits for it to settle before it taps.
  static bool PagesMoving();
  // The page somebody else opened that the bot waits on until they close it (the pause page, the shop, the
  // settings, the gift code); "" when none is up.
  static std::string HeldBy();

 private:
  static std::string ActOnPages();
  static std::string DropFrontCard();
  static void Tick();

  static inline bool running = false;
  static inline int cooldown = 0;           // frames left before the next action
  static inline std::int64_t moves = 0;
};
