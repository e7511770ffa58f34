#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"

namespace engine::testing {

// A temporary folder that is removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "numble-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path; }

 private:
  std::filesystem::path path;
};

// Boots the engine headless on the fixed clock with a temporary data folder and the source assets, and
// shuts it down after the test. Derive and override Options to change the set-up.
class EngineFixture : public ::testing::Test {
 protected:
  virtual EngineOptions Options() {
    EngineOptions options;
    options.headless = true;
    options.dataDir = data.Path();
    options.sourceAssetsDir = NUMBLE_SOURCE_ASSETS;
    options.seed = 1;
    return options;
  }
  void SetUp() override { ASSERT_TRUE(Engine::Init(Options())); }
  void TearDown() override { Engine::Shutdown(); }

  TempDir data;
};

}  // namespace engine::testing
