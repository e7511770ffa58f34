#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesStaticsDatasManagers.h"
#include "tests/support/ProcessStateReset.h"

// The engine headless on the fixed clock with a fresh data folder and an initialised save document, for the
// game's data and rules without the game page. Every game singleton starts fresh in each test.
class GameCoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "numble-core-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dataDir = pattern;
    engine::EngineOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    options.sourceAssetsDir = NUMBLE_SOURCE_ASSETS;
    options.seed = 11;
    engine::EngineSystems::Install();
    ASSERT_TRUE(engine::Engine::Init(options));
    engine::Engine::RunFrames(1);  // frame time is one fixed step from here on
    NewGamesPlayersPrefsManagers::Instance().Init();
  }

  void TearDown() override {
    testsupport::ResetGameSingletons();
    engine::Engine::Shutdown();
    std::error_code error;
    std::filesystem::remove_all(dataDir, error);
  }

  static NewGamesManagers& Game() { return NewGamesManagers::Instance(); }
  static NewGamesPlayersPrefsManagers& Prefs() { return NewGamesPlayersPrefsManagers::Instance(); }

  std::filesystem::path dataDir;
};
