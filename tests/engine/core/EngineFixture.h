#pragma once
#include <gtest/gtest.h>

#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "tests/engine/platform/TempDir.h"

namespace engine::testing {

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
  void SetUp() override {
    EngineSystems::Install();
    ASSERT_TRUE(Engine::Init(Options()));
  }
  void TearDown() override { Engine::Shutdown(); }

  TempDir data;
};

}  // namespace engine::testing
