// The balance lab's speed next to the real game's. The lab plays rounds of the simulation room on 1 and 2
// threads and on every core the process may use; the real game plays rounds headless (logic, timers, tweens,
// pointer events and layout, no drawing) with the same greedy bot, one round after another, as fast as its
// frames run. The report gives rounds a second of each, the ratio, and what that makes of the goals: rounds
// a minute on 2 cores, and the time a million rounds take on 15.
//
//   bench_balance_lab [--benchmark_filter=...]   Google Benchmark's table, then the comparison.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>

#include "bench/ScriptedGame.h"
#include "game/core/NewGamesBalancesLabs.h"
#include "tests/support/HeadlessBotRound.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t LabRoundsPerThread = 2000;
constexpr int GameRounds = 3;
constexpr long GameFrameLimit = 2'000'000;

std::map<int, double> labRate;  // threads -> rounds a second
double gameRate = 0;
double gameFramesPerRound = 0;

void LabRounds(benchmark::State& state) {
  NewGamesBalancesLabs::Plan plan;
  plan.threads = static_cast<int>(state.range(0));
  plan.rounds = LabRoundsPerThread * static_cast<std::uint64_t>(plan.threads);
  std::atomic<bool> stop{false};
  std::uint64_t moves = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    NewGamesBalancesLabs::Run(
        plan, [&](std::uint64_t, NewGamesBalancesLabs::Round&& round) { moves += static_cast<std::uint64_t>(round.moves); },
        [](std::uint64_t) {}, stop);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  labRate[plan.threads] = static_cast<double>(plan.rounds) / seconds;
  state.counters["rounds_per_s"] = labRate[plan.threads];
  state.counters["drops_per_round"] = static_cast<double>(moves) / static_cast<double>(plan.rounds);
}

void GameRoundsHeadless(benchmark::State& state) {
  scripted_game::Folder folder;
  scripted_game::BootGame(folder.path);
  NewGamesSimulationsRooms::Settings settings;
  long frames = 0;
  long drops = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int r = 0; r < GameRounds; ++r) {
      // Each round from the lab's start balance, so both play rounds of the same kind.
      NewGamesDatas::GameToken = settings.startTokens;
      NewGamesPlayersPrefsManagers::Instance().SaveData(NewGamesPlayersPrefsManagers::PlayerToken, settings.startTokens);
      const auto round = testsupport::HeadlessBotRound::Play(settings, GameFrameLimit);
      frames += round.frames;
      drops += round.moves;
    }
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  engine::Engine::Shutdown();
  gameRate = GameRounds / seconds;
  gameFramesPerRound = static_cast<double>(frames) / GameRounds;
  state.counters["rounds_per_s"] = gameRate;
  state.counters["frames_per_round"] = gameFramesPerRound;
  state.counters["drops_per_round"] = static_cast<double>(drops) / GameRounds;
}

BENCHMARK(LabRounds)->Arg(1)->Arg(2)->Arg(NewGamesBalancesLabs::AvailableCores())->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GameRoundsHeadless)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const int cores = NewGamesBalancesLabs::AvailableCores();
  std::printf("\nBalance lab against the real game, greedy bot, fill never, %d cores available\n", cores);
  for (const auto& [threads, rate] : labRate) std::printf("  lab on %2d threads: %10.0f rounds a second\n", threads, rate);
  if (gameRate > 0) {
    std::printf("  real game headless: %10.3f rounds a second (%.0f frames a round)\n", gameRate, gameFramesPerRound);
    if (labRate.count(1)) std::printf("  one lab thread plays %.0f times as many rounds as the game\n", labRate[1] / gameRate);
  }
  if (labRate.count(2)) {
    std::printf("  goal >= 10,000 rounds a minute on 2 cores: %.0f a minute\n", 60 * labRate[2]);
  }
  if (labRate.count(cores)) {
    // Beyond the cores measured, the rounds are independent: the rate grows with the cores at best linearly.
    const double per15 = cores >= 15 ? labRate[cores] : labRate[cores] * 15.0 / cores;
    std::printf("  goal: a million rounds in under 2 hours on 15 cores: %.1f minutes%s\n", 1e6 / per15 / 60,
                cores >= 15 ? "" : " (scaled from the cores available)");
  }
  return 0;
}
