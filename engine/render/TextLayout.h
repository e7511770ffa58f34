#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One generated line of a text.
struct TextLine {
  int startByte = 0;     // first byte of the line in the UTF-8 text
  int endByte = 0;       // one past its last byte, trailing blanks and the line break excluded
  int startCharIdx = 0;  // index of the line's first character, in UTF-16 code units (as strings count)
  float width = 0;       // measured width without trailing blanks
};

// Line breaking, independent of any font: `measure` gives the width of a piece of text. Lines break at
// '\n', and when wrapping, before a word that does not fit (after blanks; between any two CJK characters);
// a word longer than the whole width is cut between characters (at least one per line).
class TextLayout {
 public:
  using Measure = std::function<float(std::string_view)>;

  // wrapWidth <= 0 means no wrapping. An empty text has no lines.
  static std::vector<TextLine> Break(std::string_view text, const Measure& measure, float wrapWidth);
  // Number of UTF-16 code units in `text`.
  static int Utf16Length(std::string_view text);
  // The longest prefix of `text` holding at most `units` UTF-16 code units, never splitting a character.
  static std::string_view Utf16Prefix(std::string_view text, int units);
};

}  // namespace engine
