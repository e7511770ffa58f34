#include "engine/render/TextLayout.h"

#include <cstdint>

#include "engine/render/Utf8.h"

namespace engine {
namespace {

using Char = Utf8::Char;  // a malformed byte counts as one character of its own

bool IsBlank(std::uint32_t c) { return c == ' ' || c == '\t' || c == '\r'; }

// Scripts written without blanks between words may break between any two characters.
bool IsCjk(std::uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

int Units(std::uint32_t code) { return code >= 0x10000 ? 2 : 1; }

class Breaker {
 public:
  Breaker(std::string_view text, const TextLayout::Measure& measure, float wrap)
      : text(text), measure(measure), wrap(wrap) {}

  std::vector<TextLine> Run() {
    int i = 0;
    const int n = static_cast<int>(text.size());
    int paragraph = 0;
    while (i < n) {
      const Char c = Utf8::DecodeAt(text, i);
      if (c.code == '\n') {
        Paragraph(paragraph, i);
        paragraph = c.end;
      }
      i = c.end;
    }
    if (n > 0) Paragraph(paragraph, n);
    return std::move(lines);
  }

 private:
  // Breaks [start, end) (no '\n' inside) into lines.
  void Paragraph(int start, int end) {
    int lineStart = start;
    int breakAt = -1;  // where the line may end: before the current word
    bool previousBlank = false;
    bool previousCjk = false;
    int i = start;
    while (i < end) {
      const Char c = Utf8::DecodeAt(text, i);
      const bool blank = IsBlank(c.code);
      const bool cjk = IsCjk(c.code);
      if (!blank && i > lineStart && (previousBlank || previousCjk || cjk)) breakAt = i;
      if (!blank && wrap > 0 && i > lineStart && Width(lineStart, c.end) > wrap) {
        const int cut = breakAt > lineStart ? breakAt : i;
        Emit(lineStart, cut);
        lineStart = cut;
        breakAt = -1;
        previousBlank = false;
        previousCjk = false;
        i = cut;  // the rest of the word is measured again on the new line
        continue;
      }
      previousBlank = blank;
      previousCjk = cjk;
      i = c.end;
    }
    Emit(lineStart, end);
  }

  float Width(int start, int end) const {
    return measure(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
  }

  // Adds the line [start, end) without its trailing blanks.
  void Emit(int start, int end) {
    int trimmed = start;
    for (int i = start; i < end;) {
      const Char c = Utf8::DecodeAt(text, i);
      if (!IsBlank(c.code)) trimmed = c.end;
      i = c.end;
    }
    Advance(start);
    lines.push_back({start, trimmed, units, trimmed > start ? Width(start, trimmed) : 0.0f});
  }

  // Counts UTF-16 units up to `byte`, which only moves forward.
  void Advance(int byte) {
    while (counted < byte) {
      const Char c = Utf8::DecodeAt(text, counted);
      units += Units(c.code);
      counted = c.end;
    }
  }

  std::string_view text;
  const TextLayout::Measure& measure;
  float wrap;
  std::vector<TextLine> lines;
  int counted = 0;  // bytes whose UTF-16 units are in `units`
  int units = 0;
};

}  // namespace

std::vector<TextLine> TextLayout::Break(std::string_view text, const Measure& measure, float wrapWidth) {
  return Breaker(text, measure, wrapWidth).Run();
}

int TextLayout::Utf16Length(std::string_view text) {
  int units = 0;
  for (int i = 0; i < static_cast<int>(text.size());) {
    const Char c = Utf8::DecodeAt(text, i);
    units += Units(c.code);
    i = c.end;
  }
  return units;
}

std::string_view TextLayout::Utf16Prefix(std::string_view text, int units) {
  int used = 0;
  int i = 0;
  while (i < static_cast<int>(text.size())) {
    const Char c = Utf8::DecodeAt(text, i);
    if (used + Units(c.code) > units) break;
    used += Units(c.code);
    i = c.end;
  }
  return text.substr(0, static_cast<size_t>(i));
}

}  // namespace engine
