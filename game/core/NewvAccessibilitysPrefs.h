#pragma once

#include "engine/core/Event.h"

// The player's accessibility choices, kept in the save document under keys of their own so that a document
// without them (an older one) reads as every aid off at 1x speed:
//   "ColorAidOpen"      0/1  number tiles of the colour-blind aid
//   "ReducedMotionOpen" 0/1  no rotating rays or screen-wide effects, short pop-up entrances
//   "AnimationSpeed"    100, 150 or 200: percent speed of the board's animations and self-closing pop-ups
// A value of another kind reads as the default (logged once per value seen), and stays stored until changed.
class NewvAccessibilitysPrefs {
 public:
  static constexpr const char* ColorAidOpen = "ColorAidOpen";
  static constexpr const char* ReducedMotionOpen = "ReducedMotionOpen";
  static constexpr const char* AnimationSpeed = "AnimationSpeed";
  static constexpr int Speeds[] = {100, 150, 200};  // percent, in the order the speed button walks them

  static bool ColorAid();
  static bool ReducedMotion();
  static int SpeedPercent();
  static float Speed() { return static_cast<float>(SpeedPercent()) / 100.0f; }
  // The speed after `percent` in the walk (1x after 2x); 1.5x for a value outside it.
  static int NextSpeedPercent(int percent);

  // Store a choice (nothing before the document is loaded) and raise Changed.
  static void SetColorAid(bool on);
  static void SetReducedMotion(bool on);
  static void SetSpeedPercent(int percent);

  static engine::Event<> Changed;

 private:
  static bool Switch(const char* key);
  static void Store(const char* key, int value);
};
