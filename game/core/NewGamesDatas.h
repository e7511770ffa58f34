#pragma once
#include <vector>

// In-memory mirror of the player's most used values. The game reads and writes these directly and copies
// them back to the save document when they change; the document stays the source of truth.
class NewGamesDatas {
 public:
  static inline int SkinIndex = 0;
  static inline std::vector<int> SkinIndexs;
  static inline int Level = 0;
  static inline int Exp = 0;
  static inline int MaxGameScore = 0;
  static inline int GameToken = 0;  // the diamond balance
  static inline int MaxNumber = 0;

  // Back to the start values, for the in-place rebuild after a logout or account switch.
  static void Reset();
  // Whether every value is its start value.
  static bool AtStartValues();
};
