#pragma once
#include <vector>

// In-memory mirror of the player's most used values. The game reads and writes these directly and copies
// them back to the save document when they change; the document stays the source of truth.
class NewGamesDatas {
 public:
  // All of them in one value, so that a reset cannot forget one; the start values are those of Values{}: zero
  // and empty.
  struct Values {
    int SkinIndex;
    std::vector<int> SkinIndexs;
    int Level;
    int Exp;
    int MaxGameScore;
    int GameToken;  // the diamond balance
    int MaxNumber;

    bool operator==(const Values&) const = default;
  };

  static inline Values values{};
  static inline int& SkinIndex = values.SkinIndex;
  static inline std::vector<int>& SkinIndexs = values.SkinIndexs;
  static inline int& Level = values.Level;
  static inline int& Exp = values.Exp;
  static inline int& MaxGameScore = values.MaxGameScore;
  static inline int& GameToken = values.GameToken;
  static inline int& MaxNumber = values.MaxNumber;

  // Back to the start values, for the in-place rebuild after a logout or account switch.
  static void Reset();
  // Whether every value is its start value.
  static bool AtStartValues();
};
