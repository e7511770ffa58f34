/*
 * Checks line breaking and UTF-16 prefixes with a made-up font, so expected widths can be worked
 * out by hand. Break turns the layout's byte ranges into strings, which each case compares
 * together with the index of the line's first character.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/TextLayout.h"

namespace engine::testing {
namespace {

// Every character (code point) is 10 units wide.
float Measure(std::string_view s) {
  float width = 0;
  for (unsigned char c : s) {
    // UTF-8 continuation bytes (10xxxxxx) add nothing, so a three-byte CJK character is still 10
    // wide.
    if ((c & 0xC0) != 0x80) width += 10;
  }
  return width;
}

struct Line {
  std::string text;
  int start;
  friend bool operator==(const Line&, const Line&) = default;
};

std::vector<Line> Break(const std::string& text, float wrap) {
  std::vector<Line> out;
  for (const auto& l : TextLayout::Break(text, Measure, wrap)) {
    // The byte range excludes its end; startCharIdx counts UTF-16 units instead, so it can't be
    // used to cut the string.
    out.push_back({text.substr(static_cast<size_t>(l.startByte), static_cast<size_t>(l.endByte - l.startByte)),
                   l.startCharIdx});
  }
  return out;
}

using Lines = std::vector<Line>;

// At wrap 75, "one two" is 70 wide and "three" no longer fits; the blank at index 7 belongs to
// neither line, so the next starts at 8. A wrap of 0 turns wrapping off.
TEST(TextLayoutTest, WrapsAtBlanksAndGivesEachLinesFirstCharacter) {
  struct Case {
    const char* what;
    std::string text;
    float wrap;
    Lines expected;
  } cases[] = {
      {"fits", "coin +35", 100, {{"coin +35", 0}}},
      {"two words a line", "one two three four", 75, {{"one two", 0}, {"three", 8}, {"four", 14}}},
      {"blank runs stay at the line end", "ab   cd", 40, {{"ab", 0}, {"cd", 5}}},
      {"hard breaks", "a\n\nb", 100, {{"a", 0}, {"", 2}, {"b", 3}}},
      {"long word cut between characters", "abcdefgh", 30, {{"abc", 0}, {"def", 3}, {"gh", 6}}},
      {"no wrapping", "one two three", 0, {{"one two three", 0}}},
      {"too narrow for one character", "ab", 5, {{"a", 0}, {"b", 1}}},
      {"CJK breaks anywhere", "\u4f60\u597d\u4e16\u754c", 20, {{"\u4f60\u597d", 0}, {"\u4e16\u754c", 2}}},
      {"indexes count UTF-16 units", "\U0001F600\U0001F600 x", 25, {{"\U0001F600\U0001F600", 0}, {"x", 5}}},
      {"empty", "", 100, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Break(c.text, c.wrap), c.expected);
  }
}

TEST(TextLayoutTest, Utf16PrefixNeverSplitsACharacter) {
  const std::string text = "a\U0001F600b";
  // One unit each for a and b, two for the emoji's surrogate pair.
  EXPECT_EQ(TextLayout::Utf16Length(text), 4);
  EXPECT_EQ(TextLayout::Utf16Prefix(text, 2), "a");  // the emoji needs two units
  EXPECT_EQ(TextLayout::Utf16Prefix(text, 3), "a\U0001F600");
  EXPECT_EQ(TextLayout::Utf16Prefix(text, 99), text);
  // A malformed byte counts as one character and is kept whole.
  EXPECT_EQ(TextLayout::Utf16Length("\xff" "a"), 2);
}

}  // namespace
}  // namespace engine::testing
