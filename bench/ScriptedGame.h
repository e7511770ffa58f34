#pragma once
// The scripted game the frame benchmarks play: a seeded game, headless, whose front card goes onto a cell
// chosen by a seeded generator whenever the board rests; a lost game is declined and started again.
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewCardController.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/screens/NewGamesScenes.h"
#include "game/core/NewvMergesItemControllers.h"

namespace scripted_game {

using Json = nlohmann::ordered_json;

constexpr auto Silent = static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1);
constexpr int Frames = 3600;             // one minute of play at 60 frames per second
constexpr double BudgetMs = 1000.0 / 60;  // one frame at 60 frames per second

class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "numble-bench-frame-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~Folder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::filesystem::path path;
};

// A returning player past the tutorial, with diamonds enough for every revive.
inline void BootGame(const std::filesystem::path& dataDir) {
  engine::EngineOptions options;
  options.headless = true;
  options.editor = true;
  options.dataDir = dataDir;
  options.sourceAssetsDir = NUMBLE_SOURCE_ASSETS;
  options.seed = 1;
  engine::EngineSystems::Install();
  engine::Engine::Init(options);
  engine::Log::SetStderrLevel(Silent);
  const Json player{{"FirstLogin", 0}, {"GameCourse", 1}, {"GiveToken", 1}, {"PlayerToken", 1'000'000}};
  engine::PreferenceStore::Instance().SetString(NewGamesPlayersPrefsManagers::SaveDataKey, player.dump());
  engine::SceneManager::RegisterScene(0, NewGamesScenes::BuildGameScene);
  engine::SceneManager::LoadScene(0);
  engine::Engine::RunFrames(2);
  engine::UiConsoleCommands::Click("NewvsUIsGamesStarts:Anchors_Down/Button_Start");
}

// Queues the pointer input of a drop of the front card on (column, line); the next frame delivers it.
inline bool QueueDrop(int column, int line) {
  const auto& game = NewGamesManagers::Instance();
  if (game.NewCardControllers.empty()) return false;
  const auto& cell = game.NewvMergesItemControllerss[static_cast<std::size_t>(column)][static_cast<std::size_t>(line)];
  const auto from = NewGamesAutomations::ScreenPoint(*game.NewCardControllers.front()->CtrlObject());
  const auto to = NewGamesAutomations::ScreenPoint(*cell->CtrlObject());
  if (!from || !to) return false;
  constexpr int pointer = NewGamesAutomations::DragPointer;
  engine::EventSystem::PointerDown(pointer, *from);
  for (int step = 1; step <= NewGamesAutomations::DragSteps; ++step) {
    engine::EventSystem::PointerMove(pointer, engine::Vec2::Lerp(*from, *to, static_cast<float>(step) / NewGamesAutomations::DragSteps));
  }
  engine::EventSystem::PointerUp(pointer, *to);
  return true;
}

// Between frames: the next scripted move, or the way out of a lost game.
inline bool Script(std::mt19937& random) {
  const auto& game = NewGamesManagers::Instance();
  if (game.isFinish) {
    // Decline the revive when its button shows, then play again from the results.
    engine::UiConsoleCommands::Click("NewvsUIsGamesResurrections:Static_Image_Bg/Button_Close");
    engine::UiConsoleCommands::Click("NewvsUIsGamesResults:Static_Image_Bg/Button_Continue");
    return false;
  }
  if (!game.isDrag || game.NewvMergesItemControllerss.size() != 5) return false;
  std::uniform_int_distribution<int> place(0, 4);
  return QueueDrop(place(random), place(random));
}

}  // namespace scripted_game
