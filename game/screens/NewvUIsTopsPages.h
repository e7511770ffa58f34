#pragma once
#include <string>

// The page a player is dealing with: the topmost shown page that takes taps. Pop-ups that let taps through
// to the page beneath (the level-up and best-number pop-ups) are looked through, for keys as for fingers.
class NewvUIsTopsPages {
 public:
  // Its registry key; "" when no page is shown.
  static std::string Name();
  // Whether the page of that key lets taps through to the one beneath.
  static bool LetsTapsThrough(const std::string& name);
};
