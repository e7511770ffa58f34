// The cost of one frame of the game, next to the 16.7 ms budget of 60 frames per second. A seeded game runs
// headless (no drawing; logic, timers, tweens, pointer events and layout all run) for a fixed number of
// frames with scripted drops: whenever the board rests the front card goes onto a cell chosen by a seeded
// generator, a lost game is declined and started again. Every frame is timed on its own, so the report has
// the median, the tail and the worst frame (where a merge chain or a new board lands).
//
//   bench_frame [--benchmark_filter=...]   prints Google Benchmark's table, then the budget line.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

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
#include "game/core/NewGamesScenes.h"
#include "game/core/NewvMergesItemControllers.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

constexpr auto Silent = static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1);
constexpr int Frames = 3600;             // one minute of play at 60 frames per second
constexpr double BudgetMs = 1000.0 / 60;  // one frame at 60 frames per second

struct Summary {
  double median = 0;  // milliseconds
  double p95 = 0;
  double p99 = 0;
  double max = 0;
  int drops = 0;
};
Summary frameSummary;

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
void BootGame(const std::filesystem::path& dataDir) {
  engine::EngineOptions options;
  options.headless = true;
  options.editor = true;
  options.dataDir = dataDir;
  options.sourceAssetsDir = NUMBLE_SOURCE_ASSETS;
  options.seed = 1;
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
bool QueueDrop(int column, int line) {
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
bool Script(std::mt19937& random) {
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

void GameFrame(benchmark::State& state) {
  Folder folder;
  BootGame(folder.path);
  std::mt19937 random(20261223);
  std::vector<double> samples;
  samples.reserve(Frames);
  int drops = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < Frames; ++frame) {
      drops += Script(random) ? 1 : 0;
      const auto start = Clock::now();
      engine::Engine::RunFrame();
      samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
  engine::Engine::Shutdown();
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))]; };
  frameSummary = {at(0.5), at(0.95), at(0.99), samples.back(), drops};
  state.counters["median_ms"] = frameSummary.median;
  state.counters["p95_ms"] = frameSummary.p95;
  state.counters["p99_ms"] = frameSummary.p99;
  state.counters["max_ms"] = frameSummary.max;
  state.counters["drops"] = drops;
  state.counters["budget_ms"] = BudgetMs;
}

BENCHMARK(GameFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const Summary& s = frameSummary;
  std::printf("\nOne frame of logic, tweens and layout (no drawing), %d frames, %d drops\n", Frames, s.drops);
  std::printf("  median %.3f ms, p95 %.3f ms, p99 %.3f ms, worst %.3f ms; budget %.1f ms (median = %.1f %% of it)\n",
              s.median, s.p95, s.p99, s.max, BudgetMs, 100 * s.median / BudgetMs);
  return 0;
}
