/*
 * Turns a pattern or path into a font file, and a file with a pixel size into an open font.
 * Resolve asks fontconfig through Match, and Open loads with SDL_ttf; each keeps its results in a
 * map for the rest of the process.
 */
#include "engine/render/Fonts.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string& ConfiguredPattern() {
  static std::string pattern = [] {
    const char* env = std::getenv("NUMBLE_FONT");
    return std::string(env && *env ? env : Fonts::BuiltInPattern);
  }();
  return pattern;
}

bool StartFontconfig() {
  // A failed start is remembered too and not tried again.
  static const bool started = [] {
    if (!FcInit()) return false;
    // Fontconfig keeps its configuration until told otherwise; nothing uses it after exit.
    std::atexit([] { FcFini(); });
    return true;
  }();
  return started;
}

std::string Match(const std::string& pattern) {
  if (!StartFontconfig()) return "";
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!p) return "";
  // Both substitutions must come before FcFontMatch, which expects a pattern completed by them.
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, p, &result);
  std::string file;
  FcChar8* path = nullptr;
  // The path belongs to the match, so it is copied before the match is destroyed.
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(p);
  return file;
}

}  // namespace

std::string Fonts::DefaultPattern() { return ConfiguredPattern(); }

void Fonts::SetDefaultPattern(std::string pattern) {
  ConfiguredPattern() = pattern.empty() ? BuiltInPattern : std::move(pattern);
}

std::string Fonts::Resolve(std::string_view patternOrPath) {
  static std::map<std::string, std::string> resolved;
  // The key is the default pattern's text, not "", so a changed default is looked up afresh.
  std::string pattern(patternOrPath.empty() ? std::string_view(ConfiguredPattern()) : patternOrPath);
  auto found = resolved.find(pattern);
  if (found != resolved.end()) return found->second;
  std::error_code ec;
  std::string file = std::filesystem::is_regular_file(pattern, ec) ? pattern : Match(pattern);
  if (file.empty()) Log::Error("[UI] no font matches \"" + pattern + "\"");
  // An empty result is stored as well, so a failing pattern is searched for and logged once.
  resolved[pattern] = file;
  return file;
}

TTF_Font* Fonts::Open(const std::string& file, int pixelSize) {
  // Never freed: fonts stay open for the process, reachable to the end.
  static auto* open = new std::map<std::pair<std::string, int>, TTF_Font*>();
  static auto* failed = new std::set<std::string>();
  if (file.empty()) return nullptr;
  // Clamping before the key is made lets sizes 0 and 1 share one font.
  pixelSize = std::clamp(pixelSize, 1, 2048);
  const auto key = std::make_pair(file, pixelSize);
  auto found = open->find(key);
  if (found != open->end()) return found->second;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error(std::string("[UI] SDL_ttf cannot start: ") + TTF_GetError());
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  if (!font) {
    // The set only limits logging; a later call tries to open the file again.
    if (failed->insert(file).second) Log::Error("[UI] cannot open font " + file + ": " + TTF_GetError());
    return nullptr;
  }
  (*open)[key] = font;
  return font;
}

}  // namespace engine
