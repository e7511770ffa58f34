#include <gtest/gtest.h>

#include <cstdlib>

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
  EXPECT_FALSE(RendererChoice::Parse("fast"));
  ::setenv(RendererChoice::EnvironmentVariable, "accelerated", 1);
  EXPECT_EQ(RendererChoice::Current(""), Preference::Accelerated);
  EXPECT_EQ(RendererChoice::Current("software"), Preference::Software);
  ::setenv(RendererChoice::EnvironmentVariable, "fast", 1);
  EXPECT_EQ(RendererChoice::Current(""), Preference::Automatic);
  ::unsetenv(RendererChoice::EnvironmentVariable);
  EXPECT_EQ(RendererChoice::Current(""), Preference::Automatic);
}

}  // namespace
}  // namespace engine::testing
