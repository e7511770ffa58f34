/*
 * Checks how a renderer is chosen from three inputs: the name a renderer reports, the flag and
 * environment words, and the device files under a folder. The first test uses name strings alone.
 * The second changes the process environment and unsets the variable at the end, and the third
 * builds a throwaway folder for each case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "engine/render/RendererChoice.h"

namespace engine::testing {
namespace {

using Preference = RendererChoice::Preference;

TEST(RendererChoiceTest, NamesOfSoftwareRasterisersAreRecognised) {
  const std::pair<const char*, bool> cases[] = {
      {"opengl: llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"opengl: softpipe", true},
      {"opengl: Software Rasterizer", true},
      {"opengles2: SWRAST", true},
      {"opengl: Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"opengl: AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false},  // LLVM alone is no rasteriser
      {"opengl: NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
  };
  for (const auto& [name, software] : cases) EXPECT_EQ(RendererChoice::IsSoftwareRasteriser(name), software) << name;
}

TEST(RendererChoiceTest, TheFlagWinsOverTheEnvironmentAndUnknownWordsMeanAutomatic) {
  EXPECT_EQ(RendererChoice::Parse(""), Preference::Automatic);
  EXPECT_EQ(RendererChoice::Parse("software"), Preference::Software);
  // An unknown word gives an empty result, unlike the empty string above, which parses to
  // Automatic; Current turns both into Automatic.
  EXPECT_FALSE(RendererChoice::Parse("fast"));
  ::setenv(RendererChoice::EnvironmentVariable, "accelerated", 1);
  // An empty flag leaves the choice to the environment variable.
  EXPECT_EQ(RendererChoice::Current(""), Preference::Accelerated);
  EXPECT_EQ(RendererChoice::Current("software"), Preference::Software);
  ::setenv(RendererChoice::EnvironmentVariable, "fast", 1);
  EXPECT_EQ(RendererChoice::Current(""), Preference::Automatic);
  ::unsetenv(RendererChoice::EnvironmentVariable);
  EXPECT_EQ(RendererChoice::Current(""), Preference::Automatic);
}

TEST(RendererChoiceTest, AnyNumberedCardRenderNodeOrNvidiaDeviceCountsAsAGpu) {
  const std::pair<std::vector<const char*>, bool> cases[] = {
      {{}, false},
      {{"dri/by-path", "dri/card", "nvidiactl", "nvidia-modeset", "null"}, false},
      {{"dri/card1"}, true},  // a second card, as on machines whose first is a display-only device
      {{"dri/renderD129"}, true},
      {{"dri/card0"}, true},
      {{"nvidia1"}, true},
  };
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto root = std::filesystem::temp_directory_path() / ("numble-devices-" + std::to_string(::getpid()));
  for (const auto& [nodes, gpu] : cases) {
    // Cleared for each case, or a node left by the one before, such as dri/card1, would count for
    // the next.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "dri");
    // These are ordinary one-byte files, so a GPU is recognised here by the node's name.
    for (const char* node : nodes) std::ofstream(root / node).put('\0');
    EXPECT_EQ(RendererChoice::HasGpuDeviceUnder(root), gpu) << (nodes.empty() ? "(none)" : nodes.front());
  }
  std::filesystem::remove_all(root);
  EXPECT_FALSE(RendererChoice::HasGpuDeviceUnder(root));  // no device folder at all
}

}  // namespace
}  // namespace engine::testing
