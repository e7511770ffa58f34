#include "engine/render/RendererChoice.h"

#include <cstdlib>
#include <filesystem>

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

bool RendererChoice::HasGpuDevice() {
  std::error_code ignored;
  for (const char* node : {"/dev/dri/card0", "/dev/dri/renderD128", "/dev/nvidia0"}) {
    if (std::filesystem::exists(node, ignored)) return true;
  }
  return false;
}

}  // namespace engine
