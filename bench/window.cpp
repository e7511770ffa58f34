// The real game in a window under an X server of its own (Xvfb, a 1280 x 2400 screen, so the window opens at
// the size a player's portrait screen gives it), drawing with the software path, driven through its console:
// the start page (its Play button breathes), a resting board, the pause page and the bot playing. For each,
// over the same stretch of paced frames: CPU time as a share of one core, resident memory (now and the
// peak so far), the median and 99th percentile of the time a frame works (its pacing's sleep left out) and
// frames per second. Floors, measured in the same run at the same window size: a bare SDL window presenting
// one static full-screen texture every frame through the same software path, and the same window idle (events
// polled at 60 Hz, nothing drawn). Also the time from launch to the start page's first drawn frame, and from
// the quit command to the process's exit. The lasting figures are the ratios to the floors; absolute ones
// depend on the machine and its load.
//
//   bench_window [--seconds N]   N seconds a situation (default 10); prints one line a situation.
//   bench_window --floor static|idle WIDTH HEIGHT SECONDS   (run by the bench itself for the floors)
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <functional>
#include <regex>
#include <stdexcept>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/core/FramePacer.h"
#include "tests/app/ChildProcess.h"
#include "tests/app/ConsoleSession.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/engine/platform/TempDir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using numble::testing::ChildProcess;
using numble::testing::ConsoleSession;
using Json = ConsoleSession::Json;

constexpr double FramePeriod = 1.0 / 60;

double Seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

// CPU seconds (user and system, every thread) and memory of a process, from /proc.
struct Usage {
  double cpuSeconds = 0;
  double residentMb = 0;
  double peakMb = 0;
};

Usage UsageOf(pid_t pid) {
  Usage u;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command name, which is in parentheses and may hold spaces: state is field 3, utime 14.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::vector<std::string> f((std::istream_iterator<std::string>(fields)), std::istream_iterator<std::string>());
  if (f.size() > 12) u.cpuSeconds = (std::stod(f[11]) + std::stod(f[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string key; status >> key;) {
    double kb = 0;
    if (key == "VmRSS:" && status >> kb) u.residentMb = kb / 1024;
    if (key == "VmHWM:" && status >> kb) u.peakMb = kb / 1024;
  }
  return u;
}

struct Figures {
  double cpuPercent = 0;  // of one core
  double residentMb = 0;
  double peakMb = 0;
  double workMedianMs = 0;
  double workP99Ms = 0;
  double fps = 0;
};

double Percentile(std::vector<double> v, int percent) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[(v.size() - 1) * static_cast<std::size_t>(percent) / 100];
}

void Print(const std::string& what, const Figures& f) {
  std::printf("%-34s cpu %6.1f %%  rss %6.1f MB (peak %6.1f)  work %5.2f ms  p99 %5.2f ms  %5.1f fps\n", what.c_str(),
              f.cpuPercent, f.residentMb, f.peakMb, f.workMedianMs, f.workP99Ms, f.fps);
  std::fflush(stdout);
}

// ---- The floors: a bare window of the game's size, drawing one static texture every frame or nothing.

int RunFloor(const std::string& mode, int width, int height, double seconds) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) return 1;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, surface->format->format);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(picture->pixels) + y * picture->pitch);
    for (int x = 0; x < width; ++x) row[x] = static_cast<std::uint32_t>((x * 255 / width) << 16 | (y * 255 / height) << 8);
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
  SDL_FreeSurface(picture);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  SDL_UpdateWindowSurface(window);

  engine::FramePacer pacer;
  const Clock::time_point begin = Clock::now();
  pacer.Reset(Seconds(begin));
  const Usage before = UsageOf(getpid());
  std::vector<double> work;
  while (Clock::now() - begin < std::chrono::duration<double>(seconds)) {
    const Clock::time_point start = Clock::now();
    for (SDL_Event e; SDL_PollEvent(&e);) {
    }
    if (mode == "static") {
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
      SDL_UpdateWindowSurface(window);
    }
    const double now = Seconds(Clock::now());
    work.push_back(now - Seconds(start));
    const double next = pacer.NextStart(now, FramePeriod);
    if (next > now) std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
  const Usage after = UsageOf(getpid());
  std::printf("%f %f %f %f %f %f\n", 100 * (after.cpuSeconds - before.cpuSeconds) / elapsed, after.residentMb,
              after.peakMb, 1000 * Percentile(work, 50), 1000 * Percentile(work, 99),
              static_cast<double>(work.size()) / elapsed);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

Figures Floor(const std::vector<std::string>& environment, const std::string& mode, int width, int height,
              double seconds, const std::filesystem::path& work) {
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  ChildProcess floor({self.string(), "--floor", mode, std::to_string(width), std::to_string(height), std::to_string(seconds)},
                     "", work, environment);
  const auto result = floor.Wait(std::chrono::seconds(static_cast<int>(seconds) + 60));
  Figures f;
  std::istringstream in(result.out);
  in >> f.cpuPercent >> f.residentMb >> f.peakMb >> f.workMedianMs >> f.workP99Ms >> f.fps;
  if (!in) std::fprintf(stderr, "bench_window: the %s floor failed: %s\n", mode.c_str(), result.err.c_str());
  return f;
}

// ---- The game.

class WindowedGame {
 public:
  WindowedGame(const std::vector<std::string>& environment, const std::filesystem::path& work)
      : session({"--seed", "7", "--data-dir", (work / "data").string(), "--log-level", "info", "--show-fps"}, work,
                ConsoleSession::Options{false, environment}) {}

  // Sends a command that must succeed (and reach what it waits for, unless `untilLimit`: it runs to its limit).
  Json Must(const std::string& command, bool untilLimit = false) {
    const Json reply = session.Send(command, 600s);
    if (reply.value("ok", false) != true || (!untilLimit && reply.value("reached", true) != true)) {
      throw std::runtime_error("'" + command + "' failed: " + reply.dump());
    }
    return reply;
  }

  // Runs `command` (which runs paced frames) and measures the process over it; `frames`: how many it ran.
  Figures Measure(const std::string& command, const std::function<long long(const Json&)>& frames) {
    const Usage before = UsageOf(session.Pid());
    const Clock::time_point start = Clock::now();
    const Json reply = Must(command, true);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const Usage after = UsageOf(session.Pid());
    Figures f{100 * (after.cpuSeconds - before.cpuSeconds) / elapsed, after.residentMb, after.peakMb, 0, 0,
              static_cast<double>(frames(reply)) / elapsed};
    ReadCounter(f);
    return f;
  }

  std::string LogLine(const std::string& pattern) const {
    std::smatch m;
    const std::string errors = session.Errors();
    return std::regex_search(errors, m, std::regex(pattern)) ? m[1].str() : "";
  }

  ConsoleSession session;

 private:
  // The frame counter's median and 99th percentile of the last 300 frames' work.
  void ReadCounter(Figures& f) {
    const Json tree = Must("tree");
    for (const Json& o : tree["objects"]) {
      if (o["path"] != "FpsOverlay/Text_Fps") continue;
      std::smatch m;
      const std::string text = o.value("text", "");
      if (std::regex_search(text, m, std::regex("work ([0-9.]+) ms  p99 ([0-9.]+) ms"))) {
        f.workMedianMs = std::stod(m[1]);
        f.workP99Ms = std::stod(m[2]);
      }
    }
  }
};

// Milliseconds from `at` to a log line's time of day ("12:34:56.789", UTC, as the log writes it) within a day;
// -1 when the line is not there.
double SinceOnTheLog(std::chrono::system_clock::time_point at, const std::string& logged) {
  constexpr long long Day = 24LL * 3600 * 1000;
  int h = 0, m = 0, s = 0, ms = 0;
  if (std::sscanf(logged.c_str(), "%d:%d:%d.%d", &h, &m, &s, &ms) != 4) return -1;
  const long long then = ((h * 60LL + m) * 60 + s) * 1000 + ms;
  const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % Day;
  return static_cast<double>((then - now + Day) % Day);
}

bool Resting(const Json& state) {
  return state["isDrag"] == true && !state["pages"].empty() && state["pages"].back() == "NewvsUIsGamesRuns";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 5 && args[0] == "--floor") {
    return RunFloor(args[1], std::stoi(args[2]), std::stoi(args[3]), std::stod(args[4]));
  }
  double seconds = 10;
  if (args.size() == 2 && args[0] == "--seconds") seconds = std::stod(args[1]);
  const auto xvfb = ChildProcess::FindOnPath("Xvfb");
  if (!xvfb) {
    std::fprintf(stderr, "bench_window: Xvfb is not installed (./dev deps installs it)\n");
    return 0;
  }
  numble::testing::VirtualDisplay screen(*xvfb, "1280x2400x24");
  if (screen.display.empty()) {
    std::fprintf(stderr, "bench_window: Xvfb did not start\n");
    return 1;
  }
  engine::testing::TempDir work;
  const std::vector<std::string> environment{"DISPLAY=" + screen.display, "SDL_VIDEODRIVER=x11",
                                             "SDL_AUDIODRIVER=dummy"};
  const long long frames = static_cast<long long>(seconds * 60);
  const auto framesRun = [frames](const Json&) { return frames; };
  const auto movesRun = [](const Json& reply) { return reply.value("frames", 0LL); };

  int width = 0, height = 0;
  try {
    const Clock::time_point launched = Clock::now();
    const std::chrono::system_clock::time_point launchedAt = std::chrono::system_clock::now();
    WindowedGame game(environment, work.Path());
    // The reply comes once the start page is shown and a frame of it has run: drawn, in a window.
    game.Must("autoplay until NewvsUIsGamesStarts 600000");
    const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - launched).count();
    const double firstShownMs = SinceOnTheLog(
        launchedAt, game.LogLine("(\\d\\d:\\d\\d:\\d\\d\\.\\d{3}) INFO \\[Render\\] the first frame with a picture is shown"));
    game.Must("frames 60");
    width = std::stoi(game.LogLine("Window (\\d+)x\\d+"));
    height = std::stoi(game.LogLine("Window \\d+x(\\d+)"));
    std::printf("bench_window: %dx%d window on a 1280x2400 Xvfb screen, %.0f s a situation; the window draws with %s\n",
                width, height, seconds, game.LogLine("the window draws with ([^\\n]*)").c_str());
    Print("start page", game.Measure("frames " + std::to_string(frames), framesRun));
    game.Must("click NewvsUIsGamesStarts:Anchors_Down/Button_Start");
    game.Must("autoplay until NewvsUIsGamesRuns 600");
    // The first game opens with the tutorial: a few moves by the bot take it past, then the board settles.
    game.Must("autoplay moves 4 6000", true);
    const Json rested = game.session.WaitFor(Resting, 60s, 30);
    if (!Resting(rested)) throw std::runtime_error("the board did not come to rest: " + rested.dump());
    // Nothing moves until the hint comes, after 8 s of rest: the board at rest is measured within that time, then
    // with the hint's glow pulsing.
    const long long restFrames = std::min(frames, 5LL * 60);
    game.Must("frames 60");
    Print("resting board", game.Measure("frames " + std::to_string(restFrames), [restFrames](const Json&) {
      return restFrames;
    }));
    game.Must("frames " + std::to_string(8 * 60 - restFrames));  // rested 9 s: the hint has been up for a second
    Print("resting board, hint pulsing", game.Measure("frames " + std::to_string(frames), framesRun));
    game.Must("key Escape");
    game.Must("frames 60");
    Print("paused", game.Measure("frames " + std::to_string(frames), framesRun));
    game.Must("key Escape");
    game.Must("frames 60");
    Print("bot playing", game.Measure("autoplay moves 1000000 " + std::to_string(frames), movesRun));
    const Clock::time_point quitting = Clock::now();
    game.session.Quit();  // reaped within a millisecond of its exit
    const double quitMs = std::chrono::duration<double, std::milli>(Clock::now() - quitting).count();
    std::printf("bench_window: launch to the first frame with a picture %.0f ms, to the start page shown (its entrance done) "
                "%.0f ms; quit to exit %.0f ms\n",
                firstShownMs, startMs, quitMs);
    std::printf("bench_window: at quit %s\n", game.LogLine("the window's renderer (held [^\\n]*)").c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_window: %s\n", e.what());
    return 1;
  }
  const Clock::time_point spawned = Clock::now();
  ChildProcess({ChildProcess::NumbleBinary().string(), "--help"}, "", work.Path(), environment).Wait(30s);
  std::printf("bench_window: floor: launch of numble --help to its exit %.0f ms\n",
              std::chrono::duration<double, std::milli>(Clock::now() - spawned).count());
  Print("floor: static full-window texture", Floor(environment, "static", width, height, seconds, work.Path()));
  Print("floor: idle window", Floor(environment, "idle", width, height, seconds, work.Path()));
  return 0;
}
