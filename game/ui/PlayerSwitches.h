#pragma once

// What the page framework reads of the player's settings, through a narrow interface so that it needs nothing
// of the game's core: the core's owner of the save document implements it and names itself as the source.
// With no source, or none current, or before the player's data is loaded, every switch reads as a new
// player's: sound and music on, reduced motion off. Main thread only.
class PlayerSwitches {
 public:
  // The switches now; null when there are none.
  using Source = const PlayerSwitches* (*)();

  virtual bool SoundOn() const = 0;
  virtual bool MusicOn() const = 0;
  virtual bool ReducedMotionOn() const = 0;

  static constexpr float EntranceShare = 0.25f;  // of a pop-up entrance's time played with reduced motion

  static void SetSource(Source current) { source = current; }
  static bool SoundOnNow();
  static bool MusicOnNow();
  static bool ReducedMotionNow();
  // Seconds of a pop-up entrance that is authored to take `seconds`.
  static float EntranceSeconds(float seconds) { return ReducedMotionNow() ? seconds * EntranceShare : seconds; }

 protected:
  ~PlayerSwitches() = default;

 private:
  static const PlayerSwitches* Current() { return source ? source() : nullptr; }

  static inline Source source = nullptr;
};
