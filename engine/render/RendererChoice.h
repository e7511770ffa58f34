#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Which renderer draws the window. A software OpenGL (a rasteriser such as llvmpipe behind the GL API) pushes
// every frame through threads of its own and keeps its compiler resident; SDL's software renderer drawing
// into the window's surface does the same work on the main thread, and only where something changed. So the
// window draws through the software path where OpenGL is software, and keeps the accelerated renderer on a
// real GPU. The choice can be forced: the --renderer flag, else the NUMBLE_RENDERER variable.
class RendererChoice {
 public:
  enum class Preference { Automatic, Software, Accelerated };
  static constexpr const char* EnvironmentVariable = "NUMBLE_RENDERER";

  // "auto" (or empty), "software", "accelerated"; nullopt for anything else.
  static std::optional<Preference> Parse(std::string_view text);
  // The flag's value when given, else the environment's (an unknown value is logged and ignored).
  static Preference Current(std::string_view flag);
  // Whether a renderer description names a software rasteriser.
  static bool IsSoftwareRasteriser(std::string_view renderer);
  // Whether the machine has a GPU device node; without one every OpenGL is software and not worth starting.
  static bool HasGpuDevice() { return HasGpuDeviceUnder("/dev"); }
  // The same for a device folder at `devices`: any DRM card or render node in its dri folder (card0, card1,
  // renderD128, renderD129, ...), or a numbered NVIDIA device (nvidia0, nvidia1, ...).
  static bool HasGpuDeviceUnder(const std::filesystem::path& devices);
};

}  // namespace engine
