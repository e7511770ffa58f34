// The cost of one frame of the game with drawing, next to the 16.7 ms budget: the scripted game of
// bench_frame, each frame followed by drawing the whole UI with SDL's software renderer into a 650 x 1104
// surface (the engine's own backend and draw pass, as a window on the software renderer does). Floors,
// measured in the same run: the same frames without drawing, and drawing a frame that is one 1:1 copy of a
// full-screen texture (clearing, copying every pixel once, presenting).
//
//   bench_frame_draw   prints Google Benchmark's table, then the budget lines.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/ScriptedGame.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureDecoder.h"
#include "engine/ui/UiRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace scripted_game;

constexpr int Width = 650;
constexpr int Height = 1104;

struct Stats {
  double median = 0;  // milliseconds
  double p95 = 0;
  double p99 = 0;
  double max = 0;
};

Stats Summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))]; };
  return {at(0.5), at(0.95), at(0.99), samples.back()};
}

double Since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double ResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  double kb = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> kb;
      break;
    }
  }
  return kb / 1024;
}

// A software renderer drawing into its own 650 x 1104 surface, in the pixel format of a window's surface
// (what SDL's software renderer draws into for a window on X11 and the dummy driver alike).
struct Target {
  Target() : surface(SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGB888)) {
    if (surface) backend = engine::SdlRenderBackend::ForSurface(surface);
  }
  ~Target() {
    backend.reset();
    SDL_FreeSurface(surface);
  }
  SDL_Surface* surface;
  std::unique_ptr<engine::SdlRenderBackend> backend;
};

struct Results {
  Stats total, logic, draw, blit;
  int drops = 0;
  double quads = 0;     // copies in the median frame's neighbourhood: the last frame's count
  double scaledHits = 0;
  double residentMb = 0;
  double turnedCopiesMb = 0;  // most held at once in copies of turned quads
} results;

void GameFrameWithDrawing(benchmark::State& state) {
  Folder folder;
  BootGame(folder.path);
  Target target;
  if (!target.backend) {
    state.SkipWithError("no software renderer");
    return;
  }
  engine::TextureDecoder::WaitIdle();  // start from settled art, as a player pressing Play a moment later does
  std::mt19937 random(20261223);
  std::vector<double> total, logic, draw;
  for (auto _ : state) {
    for (int frame = 0; frame < Frames; ++frame) {
      results.drops += Script(random) ? 1 : 0;
      const auto start = Clock::now();
      engine::Engine::RunFrame();
      const double logicMs = Since(start);
      const auto drawStart = Clock::now();
      engine::UiRenderer::Draw(*target.backend);
      const double drawMs = Since(drawStart);
      logic.push_back(logicMs);
      draw.push_back(drawMs);
      total.push_back(logicMs + drawMs);
      results.turnedCopiesMb =
          std::max(results.turnedCopiesMb, static_cast<double>(target.backend->TurnedCopyBytes()) / (1 << 20));
    }
  }
  results.quads = target.backend->QuadCopies();
  results.scaledHits = target.backend->ScaledCacheHits();
  results.residentMb = ResidentMb();
  engine::Engine::Shutdown();
  results.total = Summarise(total);
  results.logic = Summarise(logic);
  results.draw = Summarise(draw);
  state.counters["median_ms"] = results.total.median;
  state.counters["draw_median_ms"] = results.draw.median;
  state.counters["logic_median_ms"] = results.logic.median;
  state.counters["resident_MB"] = results.residentMb;
}

// The floor of drawing: a frame that copies one opaque full-screen texture 1:1 through the same backend.
void Floor_OneFullScreenCopy(benchmark::State& state) {
  Target target;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(Width) * Height * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 4 == 3) ? 255 : static_cast<std::uint8_t>(i * 7);
  const auto texture = engine::Texture::FromPixels(Width, Height, pixels.data());
  const engine::Color white{1, 1, 1, 1};
  const std::vector<engine::Vertex> quad = {{{0, 0}, white, {0, 0}},
                                            {{Width, 0}, white, {1, 0}},
                                            {{Width, Height}, white, {1, 1}},
                                            {{0, Height}, white, {0, 1}}};
  const std::vector<int> indices = {0, 1, 2, 2, 3, 0};
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = Clock::now();
    target.backend->BeginFrame(engine::Color{0, 0, 0, 1});
    target.backend->DrawTriangles(texture.get(), quad, indices);
    target.backend->EndFrame();
    samples.push_back(Since(start));
  }
  results.blit = Summarise(samples);
  state.counters["median_ms"] = results.blit.median;
}

BENCHMARK(GameFrameWithDrawing)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_OneFullScreenCopy)->Iterations(2000)->Unit(benchmark::kMillisecond);

void PrintLine(const char* what, const Stats& s) {
  std::printf("  %-34s median %.3f ms, p95 %.3f, p99 %.3f, worst %.3f (median = %.1f %% of %.1f ms)\n", what,
              s.median, s.p95, s.p99, s.max, 100 * s.median / BudgetMs, BudgetMs);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nOne frame with software drawing at %d x %d, %d frames, %d drops\n", Width, Height, Frames,
              results.drops);
  PrintLine("frame (logic + drawing)", results.total);
  PrintLine("drawing alone", results.draw);
  PrintLine("floor: the frame without drawing", results.logic);
  PrintLine("floor: one full-screen 1:1 copy", results.blit);
  std::printf("  last frame: %.0f quad copies, %.0f from prepared copies; resident memory %.1f MB, of which at most "
              "%.1f MB in turned copies\n",
              results.quads, results.scaledHits, results.residentMb, results.turnedCopiesMb);
  return 0;
}
