/*
 * Turns a flag or an environment value into a renderer preference, and tells software OpenGL from
 * a real GPU in two separate ways: by the renderer's description and by the device nodes in a
 * folder. The preference and the two tests are independent here; combining them is left to the
 * caller.
 */
#include "engine/render/RendererChoice.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/AsciiLower.h"

namespace engine {

std::optional<RendererChoice::Preference> RendererChoice::Parse(std::string_view text) {
  if (text.empty() || text == "auto") return Preference::Automatic;
  if (text == "software") return Preference::Software;
  if (text == "accelerated") return Preference::Accelerated;
  return std::nullopt;
}

RendererChoice::Preference RendererChoice::Current(std::string_view flag) {
  if (!flag.empty()) {
    // An unknown flag falls through to the variable without a warning; only an unknown variable is
    // logged.
    if (const auto chosen = Parse(flag)) return *chosen;
  }
  const char* env = std::getenv(EnvironmentVariable);
  if (!env) return Preference::Automatic;
  const auto chosen = Parse(env);
  if (!chosen) Log::Warning(std::string("[Render] ignoring ") + EnvironmentVariable + "=" + env);
  return chosen.value_or(Preference::Automatic);
}

bool RendererChoice::IsSoftwareRasteriser(std::string_view renderer) {
  const std::string lower = AsciiLower(renderer);
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe", "swiftshader"}) {
    if (lower.find(name) != std::string::npos) return true;
  }
  return false;
}

namespace {

// Whether `name` is `prefix` followed by a number (nvidia0, not nvidiactl).
bool Numbered(std::string_view name, std::string_view prefix) {
  // The size test refuses the bare prefix, because all_of is true for an empty range: "card"
  // fails, "card0" passes and "card0-DP-1" fails at the dash.
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool AnyEntry(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& matches) {
  std::error_code error;
  // With an error_code a missing or unreadable folder does not throw: the loop ends at once and
  // the folder counts as having no match.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (matches(it->path().filename().string())) return true;
  }
  return false;
}

}  // namespace

bool RendererChoice::HasGpuDeviceUnder(const std::filesystem::path& devices) {
  const auto drm = [](std::string_view name) { return Numbered(name, "card") || Numbered(name, "renderD"); };
  return AnyEntry(devices / "dri", drm) ||
         AnyEntry(devices, [](std::string_view name) { return Numbered(name, "nvidia"); });
}

}  // namespace engine
