#pragma once
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesStaticsDatasManagers.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/support/ProcessStateReset.h"

// The engine headless on the fixed clock with a fresh data folder and an initialised save document, for the
// game's data and rules without the game page. Every game singleton starts fresh in each test.
class GameCoreFixture : public engine::testing::EngineFixture {
 protected:
  engine::EngineOptions Options() override {
    engine::EngineOptions options = EngineFixture::Options();
    options.seed = 11;
    return options;
  }

  void SetUp() override {
    EngineFixture::SetUp();
    engine::Engine::RunFrames(1);  // frame time is one fixed step from here on
    NewGamesPlayersPrefsManagers::Instance().Init();
  }

  void TearDown() override {
    testsupport::ResetGameSingletons();
    EngineFixture::TearDown();
  }

  static NewGamesManagers& Game() { return NewGamesManagers::Instance(); }
  static NewGamesPlayersPrefsManagers& Prefs() { return NewGamesPlayersPrefsManagers::Instance(); }
};
