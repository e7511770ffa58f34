#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Resources.h"
#include "engine/ui/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprites.h"
#include "game/ui/NewvTimesReckonsManager.h"

// Boots the engine headless on the fixed 1/60 s clock with a fresh data folder, and points the resources at
// the UI framework's test templates. Everything is torn down after each test, singletons included.
class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "numble-ui-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dataDir = pattern;
    engine::EngineOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    options.sourceAssetsDir = NUMBLE_SOURCE_ASSETS;
    options.seed = 7;
    engine::EngineSystems::Install();
    ASSERT_TRUE(engine::Engine::Init(options));
    engine::Resources::SetRoot(std::filesystem::path(NUMBLE_TEST_DATA) / "ui-framework");
    Frames(1);  // so that frame time is one fixed step from here on
  }

  void TearDown() override {
    engine::Engine::Shutdown();
    engine::Template::ClearCache();
    engine::AudioClip::ClearCache();
    engine::Sprites::ClearCache();
    NewvTimesReckonsManager::ResetInstance();
    std::error_code error;
    std::filesystem::remove_all(dataDir, error);
  }

  static void Frames(int count) { engine::Engine::RunFrames(count); }

  std::filesystem::path dataDir;
};
