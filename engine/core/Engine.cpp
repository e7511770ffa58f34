/*
 * Starts the process-wide engine, runs its frames and takes it down again. Init sets clock, seed
 * and folders before SDL and the window, and a failed start goes through the same Shutdown as a
 * normal end. Each frame runs hooks, systems and routines in a fixed order, then leaves freeing
 * objects and changing scenes to its end, when no component walk is under way. Pacing works
 * through nextFrameStart, which one frame sets and the next waits for.
 */
#include "engine/core/Engine.h"

#include <SDL2/SDL.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/ComponentDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/WindowFit.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/PackagedFiles.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"

namespace engine {
namespace {

// Must equal the number of FramePhase values, because the enum value is the index into systems.
constexpr int PhaseCount = 4;
std::array<Event<>, PhaseCount> systems;

constexpr double ScreenFraction = 0.9;  // of the usable display area the window may take
constexpr const char* LogFileName = "numble.log";

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::mutex pacingMutex;
std::condition_variable pacingWoken;
bool wakeRequested = false;
double nextFrameStart = 0;  // steady seconds; the slot the next frame waits for

// Sleeps until `until`; a wakeable sleep also ends at a wake request, taking it.
void SleepUntil(double until, bool wakeable) {
  std::unique_lock lock(pacingMutex);
  // Taking the flag here lets a wake requested before the sleep end it at once. A sleep that is
  // not wakeable leaves the flag for the next one that is, and a spurious wake-up just measures
  // the time again.
  while (!(wakeable && std::exchange(wakeRequested, false))) {
    const double now = SteadySeconds();
    if (now >= until) return;
    pacingWoken.wait_for(lock, std::chrono::duration<double>(until - now));
  }
}

}  // namespace

bool Engine::Init(const EngineOptions& initOptions) {
  if (initialised) Shutdown();
  options = initOptions;
  quitting = false;
  Application::targetFrameRate = 60;
  Application::paused = false;
  Application::focused = true;
  // Only a headless run without wallClock gets the fixed clock.
  Time::Reset(options.headless && !options.wallClock);
  if (options.seed) {
    Random::Seed(*options.seed);
  } else {
    Random::SeedFromEntropy();
  }
  UseDirectories();
  if (options.beforeWindow) options.beforeWindow();
  if (!StartSdl()) {
    // initialised is still false, so this releases the folders, store and log without raising
    // Stopping or sending quit.
    Shutdown();
    return false;
  }
  initialised = true;
  // The first frame's slot is now, so it starts without waiting.
  nextFrameStart = SteadySeconds();
  pacer.Reset(nextFrameStart);
  Started.Invoke();
  return true;
}

void Engine::UseDirectories() {
  if (!options.dataDir.empty()) {
    DataDirectory::Set(options.dataDir);
    // The log file opens before the store and the assets lookup so that their messages can reach
    // it. A failure here, or a missing assets folder, is logged and Init goes on.
    if (!Log::OpenFile(options.dataDir / LogFileName)) {
      Log::Error("Cannot open the log file in " + options.dataDir.string());
    }
    PreferenceStore::Open(options.dataDir / PreferenceStore::DefaultFileName);
  }
  assetsDir = ResolveAssetsDir(options);
  if (assetsDir.empty()) {
    Log::Error("No assets folder found: resources will be missing");
    return;
  }
  Resources::SetRoot(assetsDir / "Resources");
  PackagedFiles::SetRoot(assetsDir / "StreamingAssets");
}

std::filesystem::path Engine::ResolveAssetsDir(const EngineOptions& options) {
  // The error_code overloads turn a failed lookup into an empty path or false instead of an
  // exception.
  std::error_code ignored;
  if (!options.assetsDir.empty()) {
    if (std::filesystem::is_directory(options.assetsDir, ignored)) return options.assetsDir;
    // A folder that was asked for but is missing gives an empty result, not a fallback to the
    // other places.
    Log::Error("The assets folder " + options.assetsDir.string() + " does not exist");
    return {};
  }
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ignored);
  if (!exe.empty() && std::filesystem::is_directory(exe.parent_path() / "assets", ignored)) {
    return exe.parent_path() / "assets";
  }
  if (!options.sourceAssetsDir.empty() && std::filesystem::is_directory(options.sourceAssetsDir, ignored)) {
    return options.sourceAssetsDir;
  }
  return {};
}

bool Engine::StartSdl() {
  const unsigned wanted = options.headless ? SDL_INIT_EVENTS : SDL_INIT_EVENTS | SDL_INIT_VIDEO;
  if (SDL_InitSubSystem(wanted) != 0) {
    Log::Error(std::string("SDL could not start: ") + SDL_GetError());
    return false;
  }
  // Recorded before the window is created, so that StopSdl also ends these subsystems when window
  // creation fails.
  sdlSystems = wanted;
  if (options.headless) return true;

  // These values stand in when the display cannot be queried, so a window size can still be worked
  // out.
  SDL_Rect usable{0, 0, 1300, 2208};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) Log::Warning(std::string("No display bounds: ") + SDL_GetError());
  const auto size = WindowFit::Fit(usable.w, usable.h, options.aspectWidth, options.aspectHeight, ScreenFraction);
  window = SDL_CreateWindow(options.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                            size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    Log::Error(std::string("The window could not be created: ") + SDL_GetError());
    return false;
  }
  Log::Info("Window " + std::to_string(size.width) + "x" + std::to_string(size.height));
  return true;
}

void Engine::StopSdl() {
  // The window has to go before the video subsystem it belongs to.
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  if (sdlSystems) SDL_QuitSubSystem(sdlSystems);
  sdlSystems = 0;
  // With no subsystem left, the full quit also ends SDL's session-bus connection (held since video start).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void Engine::Shutdown(DatabaseClosing store) {
  // Safe to repeat, and without Init: whatever exists is cleaned up; only a started run hears about it.
  if (initialised) {
    Stopping.Invoke();
    ComponentDriver::SendQuit();
  }
  // Objects go while the store and the log are still open, so their last hooks can still save and
  // report.
  SceneManager::Reset();
  GameObject::ForgetPendingDestruction();
  RoutineScheduler::Clear();
  ComponentDriver::Compact();
  for (auto& phase : systems) phase.Clear();
  SdlEvent.Clear();
  StopSdl();
  PackagedFiles::Shutdown();
  PreferenceStore::Close(store);
  Log::CloseFile();
  Time::Reset(true);
  initialised = false;
  inFrame = false;
}

Engine::SystemToken Engine::AddSystem(FramePhase phase, std::function<void()> system) {
  return {phase, systems[static_cast<int>(phase)].Subscribe(std::move(system))};
}

void Engine::RemoveSystem(SystemToken token) {
  // The id is looked up in its own phase's event, hence the pair in the token; a default token,
  // with id 0, is ignored.
  if (token.id) systems[static_cast<int>(token.phase)].Unsubscribe(token.id);
}

void Engine::RunPhase(FramePhase phase) {
  // After a std::exception the frame carries on with its next phase; anything else thrown leaves
  // RunFrame.
  try {
    systems[static_cast<int>(phase)].Invoke();
  } catch (const std::exception& e) {
    Log::Error(std::string("A frame system threw: ") + e.what());
  }
}

void Engine::RunFrame() {
  // A pacing sleep cut short by a wake still starts this frame in its slot.
  SleepUntil(nextFrameStart, false);
  // Taken after the wait, so lastFrameWork leaves out the sleep.
  const double start = SteadySeconds();
  if (!SceneManager::HasLoadedScene() && SceneManager::HasScene(0)) SceneManager::LoadScene(0);
  inFrame = true;
  PollPlatformEvents();
  RunPhase(FramePhase::PlatformEvents);
  Time::BeginFrame(Time::MeasureFrameDelta());
  ComponentDriver::RunStart();
  // A frame may run no step or several: with the fixed clock six frames make 0.1 s, which holds
  // five steps of 0.02 s.
  for (int steps = Time::TakeFixedSteps(); steps > 0; --steps) {
    Time::SetInFixedStep(true);
    ComponentDriver::RunFixedUpdate();
    Time::SetInFixedStep(false);
  }
  RunPhase(FramePhase::PointerEvents);
  ComponentDriver::RunUpdate();
  RoutineScheduler::ResumeFrame();
  RunPhase(FramePhase::Tweens);
  ComponentDriver::RunLateUpdate();
  RunPhase(FramePhase::LayoutAndDraw);
  RoutineScheduler::ResumeEndOfFrame();
  // Destruction waits until here so that objects outlive the frame's hooks and drawing. Compact
  // comes last to drop the slots freed by both the destruction and the scene load.
  GameObject::ProcessPendingDestruction();
  SceneManager::PerformPendingLoad();
  ComponentDriver::Compact();
  inFrame = false;
  lastFrameWork = SteadySeconds() - start;
  PaceFrame();
}

void Engine::RunFrames(std::int64_t count) {
  // A quit lets the current frame finish. The flag stays set until the next Init, so later calls
  // run no frames.
  for (std::int64_t i = 0; i < count && !quitting; ++i) RunFrame();
}

void Engine::Run() {
  while (!quitting) RunFrame();
}

void Engine::PollPlatformEvents() {
  if (!sdlSystems) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    SdlEvent.Invoke(event);
    if (event.type == SDL_QUIT) {
      Quit();
    } else if (event.type == SDL_WINDOWEVENT) {
      HandleWindowEvent(event);
    }
  }
}

void Engine::HandleWindowEvent(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      // Hooks are sent only when the flag changes, so a restore that reports both RESTORED and
      // SHOWN resumes the game once. The flag is set first, so IsPaused already agrees inside the
      // hook.
      if (!Application::paused) {
        Application::paused = true;
        ComponentDriver::SendPause(true);
      }
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (Application::paused) {
        Application::paused = false;
        ComponentDriver::SendPause(false);
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
      const bool focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      if (Application::focused != focused) {
        Application::focused = focused;
        ComponentDriver::SendFocus(focused);
      }
      break;
    }
    case SDL_WINDOWEVENT_CLOSE: Quit(); break;
    default: break;
  }
}

void Engine::PaceFrame() {
  const int fps = Application::TargetFrameRate();
  // Only the fixed clock or a rate of 0 or less skips pacing; nextFrameStart then keeps its old
  // value and sets no new wait.
  if (!(options.wallClock || !options.headless) || fps <= 0) return;
  nextFrameStart = pacer.NextStart(SteadySeconds(), 1.0 / fps);
  // With a slot at 1.000 s and a wake at 0.995 s this returns early, and RunFrame sleeps the
  // remaining 5 ms.
  SleepUntil(nextFrameStart, true);
}

void Engine::WakeFromPacing() {
  {
    // Setting the flag under the lock keeps a wake from being lost between the sleeper's check and
    // its wait. Several requests before one sleep count as one.
    std::lock_guard lock(pacingMutex);
    wakeRequested = true;
  }
  pacingWoken.notify_all();
}

}  // namespace engine
