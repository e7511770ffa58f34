#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/ui/NewvsUIsManagers.h"
#include "tests/engine/core/EngineFixture.h"

// The whole game, headless: the engine on the fixed 1/60 s clock in editor mode (no online services) with a
// temporary data folder, scene 0 built by the game and booted through its driver, and input injected as
// real pointer events through the engine's event system. Everything the game keeps in statics is reset
// after each test, so tests are independent.
class GameFixture : public engine::testing::EngineFixture {
 public:
  using Json = nlohmann::ordered_json;

 protected:
  engine::EngineOptions Options() override;
  void SetUp() override;
  void TearDown() override;

  // Ends the running game (keeping the data folder) and boots again, with `saveData` stored as the save
  // document first when given: a restart of the app.
  void Reboot(const std::optional<Json>& saveData = std::nullopt);
  // A save document of a returning player in the middle of a saved game with this board (columns from line
  // 0 up) and hand; the tutorial is done. `extra` members are added or replace the defaults.
  static Json SavedGame(const std::vector<std::vector<int>>& board, const std::vector<int>& hand,
                        const Json& extra = Json::object());

  static void Frames(int count);
  // Runs frames until no timer and no tween is pending; false when `limit` frames were not enough.
  static bool Idle(int limit = 1200);
  // A real click at the centre of the object at `path` ("PageClass:Child/Path" or a path from a root).
  static bool Click(const std::string& path);
  // Plays from the start page (Play), then waits for the board to rest.
  static void Play();
  // The front card dragged onto the cell and released there; true when the card left the hand.
  static bool Drop(int column, int line);
  static void Tap(int column, int line);

  static Json State();
  static std::vector<std::vector<int>> Board();
  static std::vector<int> Hand();
  static std::vector<std::string> Pages();
  static bool PageShown(const std::string& pageClass);

  static NewGamesManagers& Game() { return NewGamesManagers::Instance(); }
  static NewGamesPlayersPrefsManagers& Prefs() { return NewGamesPlayersPrefsManagers::Instance(); }
  // The stored save document as the preference store holds it now.
  static Json StoredDocument();
  template <typename T>
  static T* Page() {
    NewvsUIsManagers* manager = NewvsUIsManagers::Existing();
    return manager ? manager->GetPage<T>() : nullptr;
  }


 private:
  void Boot(const std::optional<Json>& saveData);
  void Stop();
};
