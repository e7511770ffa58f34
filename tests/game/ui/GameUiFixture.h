#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Resources.h"
#include "engine/ui/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprites.h"
#include "game/ui/NewvTimesReckonsManager.h"
#include "tests/engine/core/EngineFixture.h"

// Boots the engine headless on the fixed 1/60 s clock with a fresh data folder, and points the resources at
// the UI framework's test templates. Everything is torn down after each test, singletons included.
class GameUiFixture : public engine::testing::EngineFixture {
 protected:
  engine::EngineOptions Options() override {
    engine::EngineOptions options = EngineFixture::Options();
    options.seed = 7;
    return options;
  }

  void SetUp() override {
    EngineFixture::SetUp();
    engine::Resources::SetRoot(std::filesystem::path(NUMBLE_TEST_DATA) / "ui-framework");
    Frames(1);  // so that frame time is one fixed step from here on
  }

  void TearDown() override {
    EngineFixture::TearDown();
    engine::Template::ClearCache();
    engine::AudioClip::ClearCache();
    engine::Sprites::ClearCache();
    NewvTimesReckonsManager::ResetInstance();
  }

  static void Frames(int count) { engine::Engine::RunFrames(count); }

  const std::filesystem::path dataDir = data.Path();
};
