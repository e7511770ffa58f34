#pragma once
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// A stretch of one line drawn with one font: bytes [startByte, endByte) of the line.
struct FontRun {
  int startByte = 0;
  int endByte = 0;
  TTF_Font* font = nullptr;
};

// Fonts that stand in for the primary font where it has no glyph (Chinese texts in a Latin font), found
// at a list of known file paths. The list is the built-in one, or the ':'-separated environment variable
// NUMBLE_FALLBACK_FONTS, or what SetPaths sets; files that are absent are skipped.
class FontFallback {
 public:
  static std::vector<std::string> BuiltInPaths();
  static const std::vector<std::string>& Paths();
  // Replaces the list (empty: the built-in one) and forgets which files were found.
  static void SetPaths(std::vector<std::string> paths);
  // The listed files that exist, in list order; checked once per list.
  static const std::vector<std::string>& Files();
  // Identifies the fallback fonts in use, for keys of cached renderings.
  static const std::string& Signature();

  // Splits `line` into runs: each character goes to `primary` when it has the glyph, else to the first
  // fallback font (at `pixelSize`) that has it, else to `primary` (which draws its missing-glyph box).
  // Blanks stay in the run they are in, so a phrase in one script is one run. Empty line: no runs.
  // Without any fallback font, the first missing glyph logs one warning.
  static std::vector<FontRun> Runs(TTF_Font* primary, int pixelSize, std::string_view line);
};

}  // namespace engine
