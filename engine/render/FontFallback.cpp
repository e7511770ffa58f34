/*
 * Splits a line of text into runs by which font has each character's glyph. Runs decodes the line
 * and asks FontFor about each character that is not blank; FontFor tries the primary font, then
 * the files that Files found, opened through Fonts. The path list and all that is derived from it
 * live in one State for the process, and SetPaths clears the derived part so that the next Files
 * call looks at the disk again.
 */
#include "engine/render/FontFallback.h"

#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Fonts.h"
#include "engine/render/Utf8.h"

namespace engine {
namespace {

struct State {
  std::vector<std::string> paths;
  std::optional<std::vector<std::string>> files;  // found on first use
  std::string signature;
  bool warned = false;  // the missing-fallback warning was logged for this list
};

// Empty entries are dropped: "a::b:" gives "a" and "b".
std::vector<std::string> SplitPaths(std::string_view list) {
  std::vector<std::string> paths;
  while (!list.empty()) {
    const size_t colon = list.find(':');
    const std::string_view path = list.substr(0, colon);
    if (!path.empty()) paths.emplace_back(path);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return paths;
}

// The environment is read once, on first use. An unset or empty variable gives the built-in list,
// but one holding only colons gives an empty list.
State& TheState() {
  static State state = [] {
    State s;
    const char* env = std::getenv("NUMBLE_FALLBACK_FONTS");
    s.paths = env && *env ? SplitPaths(env) : FontFallback::BuiltInPaths();
    return s;
  }();
  return state;
}

using Char = Utf8::Char;

// Blanks and control characters draw nothing worth a font switch.
bool IsNeutral(std::uint32_t code) { return code <= 0x20 || code == 0xA0; }

bool Provides(TTF_Font* font, std::uint32_t code) { return TTF_GlyphIsProvided32(font, code) != 0; }

TTF_Font* FontFor(TTF_Font* primary, int pixelSize, std::uint32_t code) {
  if (Provides(primary, code)) return primary;
  const auto& files = FontFallback::Files();
  for (const auto& file : files) {
    TTF_Font* font = Fonts::Open(file, pixelSize);
    // A file that cannot be opened is passed over like one without the glyph.
    if (font && Provides(font, code)) return font;
  }
  State& state = TheState();
  // Files that exist but lack the glyph give no warning here.
  if (files.empty() && !state.warned) {
    state.warned = true;
    std::string tried;
    for (const auto& path : state.paths) tried += (tried.empty() ? "" : ", ") + path;
    Log::Warning("[UI] no fallback font found (tried: " + (tried.empty() ? std::string("none") : tried) +
                 "); characters the primary font lacks are drawn as boxes");
  }
  return primary;
}

}  // namespace

std::vector<std::string> FontFallback::BuiltInPaths() {
  return {
      "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
      "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
  };
}

const std::vector<std::string>& FontFallback::Paths() { return TheState().paths; }

void FontFallback::SetPaths(std::vector<std::string> paths) {
  State& state = TheState();
  state.paths = paths.empty() ? BuiltInPaths() : std::move(paths);
  // This destroys the vector that Files returned, so a reference to it must not be kept across
  // this call.
  state.files.reset();
  state.signature.clear();
  state.warned = false;
}

const std::vector<std::string>& FontFallback::Files() {
  State& state = TheState();
  if (!state.files) {
    state.files.emplace();
    for (const auto& path : state.paths) {
      std::error_code ec;
      // With the error code, a path that cannot be examined counts as absent instead of throwing.
      if (std::filesystem::is_regular_file(path, ec)) {
        state.files->push_back(path);
        state.signature += path + '\x1d';
      }
    }
  }
  return *state.files;
}

const std::string& FontFallback::Signature() {
  // Files fills the signature as it searches, so it has to run first.
  Files();
  return TheState().signature;
}

std::vector<FontRun> FontFallback::Runs(TTF_Font* primary, int pixelSize, std::string_view line) {
  std::vector<FontRun> runs;
  for (int i = 0; i < static_cast<int>(line.size());) {
    const Char c = Utf8::DecodeAt(line, i);
    // A blank keeps the font of the run before it; at the start of the line it opens a run in the
    // primary font.
    TTF_Font* font = runs.empty() ? primary : runs.back().font;
    if (!IsNeutral(c.code)) font = FontFor(primary, pixelSize, c.code);
    // Comparing pointers is enough because Fonts::Open returns the same font for the same file and
    // size.
    if (!runs.empty() && runs.back().font == font) {
      runs.back().endByte = c.end;
    } else {
      runs.push_back({c.start, c.end, font});
    }
    i = c.end;
  }
  return runs;
}

}  // namespace engine
