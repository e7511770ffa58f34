// The cost of one frame of the game, next to the 16.7 ms budget of 60 frames per second. A seeded game runs
// headless (no drawing; logic, timers, tweens, pointer events and layout all run) for a fixed number of
// frames with scripted drops: whenever the board rests the front card goes onto a cell chosen by a seeded
// generator, a lost game is declined and started again. Every frame is timed on its own, so the report has
// the median, the tail and the worst frame (where a merge chain or a new board lands).
//
//   bench_frame [--benchmark_filter=...]   prints Google Benchmark's table, then the budget line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/ScriptedGame.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace scripted_game;

struct Summary {
  double median = 0;  // milliseconds
  double p95 = 0;
  double p99 = 0;
  double max = 0;
  int drops = 0;
};
Summary frameSummary;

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
