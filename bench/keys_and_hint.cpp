// The cost the keyboard navigation and the hint add to a frame of a resting board: the same seeded game,
// at rest on the game page, timed frame by frame without them, then with them installed, the focus ring on
// a button and the hint's pulse showing (the per-frame work: finding the page faced, keeping the ring and
// the cursor on their targets, checking the hint's board).
//
//   bench_keys_and_hint [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/ScriptedGame.h"
#include "game/screens/NewvMergesBoardsHints.h"
#include "game/screens/NewvUIsKeysNavigations.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace scripted_game;

constexpr int RestFrames = 600;

void PressTab() {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_TAB;
  SDL_PushEvent(&event);
  engine::Engine::RunFrame();
}

// Median milliseconds of a resting frame, with or without the navigation and the hint.
void RestingFrame(benchmark::State& state, bool navigation) {
  Folder folder;
  BootGame(folder.path);
  engine::Engine::RunFrames(120);  // the board falls in and rests
  if (navigation) {
    NewvUIsKeysNavigations::Install({});
    NewvMergesBoardsHints::Install();
    if (state.range(0)) PressTab();
    engine::Engine::RunFrames(static_cast<int>(NewvMergesBoardsHints::RestSeconds * 60) + 10);
  }
  std::vector<double> samples;
  samples.reserve(RestFrames);
  for (auto _ : state) {
    for (int frame = 0; frame < RestFrames; ++frame) {
      const auto start = Clock::now();
      engine::Engine::RunFrame();
      samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
  const NewvMergesBoardsHints* hints = NewvMergesBoardsHints::Existing();
  const NewvUIsKeysNavigations* keys = NewvUIsKeysNavigations::Existing();
  state.counters["hint_shown"] = hints && hints->Shown() ? 1 : 0;
  state.counters["focus_shown"] = keys && NewvUIsKeysNavigations::Existing()->Focused() ? 1 : 0;
  engine::Engine::Shutdown();
  std::sort(samples.begin(), samples.end());
  state.counters["median_ms"] = samples[samples.size() / 2];
  state.counters["p99_ms"] = samples[samples.size() * 99 / 100];
}

BENCHMARK_CAPTURE(RestingFrame, without, false)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RestingFrame, with_focus_and_hint, true)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
