#pragma once
#include <string>
#include <string_view>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Font files found through fontconfig and opened with SDL_ttf at a pixel size. The default family is
// "DejaVu Sans:bold"; the environment variable NUMBLE_FONT, or SetDefaultPattern, may name another.
// Opened fonts stay open for the process (a handful of sizes are used). Glyphs a font lacks are taken
// from the fallback fonts (FontFallback) when text is measured and drawn.
class Fonts {
 public:
  static constexpr const char* BuiltInPattern = "DejaVu Sans:bold";

  static std::string DefaultPattern();
  static void SetDefaultPattern(std::string pattern);
  // File of the best match for a fontconfig pattern ("" = the default); a path to an existing file is
  // taken as it is. Empty when nothing matches.
  static std::string Resolve(std::string_view patternOrPath);
  // The font at `pixelSize` (at least 1); null (logged once per file) when it cannot be opened.
  static TTF_Font* Open(const std::string& file, int pixelSize);
};

}  // namespace engine
