// Start-up of the real game: from spawning `numble` to the reply that the start page is up (its first frame has
// run), headless and with a window on SDL's dummy video driver (the software renderer draws every frame, so
// the start page's art is decoded and drawn before the reply), next to the floor of spawning the same
// executable to print its usage and exit (loading the program and its libraries). Then the resident memory
// at the start page and during a game the bot plays, headless.
//
//   bench_startup   needs the numble executable next to it (./dev bench builds both).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

std::filesystem::path Numble() { return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "numble"; }

// A running `numble --headless --console` with a fresh data folder, talked to line by line.
class Console {
 public:
  explicit Console(bool window = false) {
    std::string pattern = (std::filesystem::temp_directory_path() / "numble-bench-start-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    data = pattern;
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string exe = Numble().string();
    const std::string dir = data.string();
    std::vector<const char*> argv = {exe.c_str(), "--console", "--seed", "1", "--data-dir", dir.c_str(),
                                     "--log-level", "error"};
    if (!window) argv.push_back("--headless");
    argv.push_back(nullptr);
    std::vector<char*> env;
    std::string video = "SDL_VIDEODRIVER=dummy", audio = "SDL_AUDIODRIVER=dummy";
    for (char** e = environ; *e; ++e) env.push_back(*e);
    if (window) env.insert(env.end(), {video.data(), audio.data()});
    env.push_back(nullptr);
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), env.data()) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    commands = ::fdopen(in[1], "w");
    replies = ::fdopen(out[0], "r");
  }
  ~Console() {
    std::fclose(commands);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::fclose(replies);
    std::error_code error;
    std::filesystem::remove_all(data, error);
  }
  Json Ask(const std::string& command) {
    std::fputs((command + "\n").c_str(), commands);
    std::fflush(commands);
    char line[65536];
    if (!std::fgets(line, sizeof line, replies)) std::abort();
    return Json::parse(line);
  }

 private:
  std::filesystem::path data;
  pid_t pid = 0;
  FILE* commands = nullptr;
  FILE* replies = nullptr;
};

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

double Milliseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void Floor_SpawnAndExit(benchmark::State& state) {
  std::vector<double> samples;
  const std::string exe = Numble().string();
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const char* argv[] = {exe.c_str(), "--help", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    samples.push_back(Milliseconds(start));
  }
  state.counters["median_ms"] = Median(samples);
}

// Arg 0: headless; 1: a window on the dummy video driver, drawn by the software renderer.
void Startup_ToTheStartPage(benchmark::State& state) {
  std::vector<double> samples;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    Console game(state.range(0) == 1);
    const Json reply = game.Ask("autoplay until NewvsUIsGamesStarts 6000");
    samples.push_back(Milliseconds(start));
    if (!reply.value("reached", false)) state.SkipWithError("the start page never showed");
    state.PauseTiming();
    game.Ask("quit");
    state.ResumeTiming();
  }
  state.counters["median_ms"] = Median(samples);
}

// Resident memory at the start page and after the bot has played the given number of moves.
void Memory_DuringAGame(benchmark::State& state) {
  for (auto _ : state) {
    Console game;
    game.Ask("autoplay until NewvsUIsGamesStarts 6000");
    state.counters["start_page_MB"] = game.Ask("memory").value("residentKb", 0) / 1024.0;
    double peak = 0;
    for (int moves = 0; moves < state.range(0); moves += 50) {
      game.Ask("autoplay moves 50 200000");
      peak = std::max(peak, game.Ask("memory").value("residentKb", 0) / 1024.0);
    }
    state.counters["playing_peak_MB"] = peak;
    game.Ask("quit");
  }
}

BENCHMARK(Floor_SpawnAndExit)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Startup_ToTheStartPage)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Memory_DuringAGame)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
