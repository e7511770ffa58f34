#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/FramePacer.h"
#include "engine/platform/DatabaseClosing.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

struct EngineOptions {
  bool headless = true;                 // no window, no video; a window otherwise
  bool wallClock = false;               // headless only: use the real clock instead of the fixed 1/60 s one
  bool editor = false;                  // runs as inside an editor (Application::IsEditor)
  std::filesystem::path dataDir;        // preference store, log file; empty: no store, log to stderr only
  std::filesystem::path assetsDir;      // empty: "assets" next to the executable, then sourceAssetsDir
  std::filesystem::path sourceAssetsDir;  // the source tree's assets, the last fallback
  std::optional<std::uint64_t> seed;    // Random seed; a random one when unset
  std::string windowTitle = "Numble";
  std::string renderer;                 // what draws the window (RendererChoice); empty: as the environment says
  int aspectWidth = 1300;               // the window opens portrait at this aspect, fitted to the screen
  int aspectHeight = 2208;
  // Run by Init once the resource folders are set and before SDL's video and the window start: work for the first
  // picture that needs no window (images queued for decoding) then overlaps the window's opening.
  std::function<void()> beforeWindow;
};

// Where systems of other engine layers run in the frame.
enum class FramePhase {
  PlatformEvents,  // after SDL events were polled and dispatched
  PointerEvents,   // before the Update hooks
  Tweens,          // after routines were resumed
  LayoutAndDraw,   // after the LateUpdate hooks
};

// The frame loop. One frame is:
//   platform events -> time -> Start hooks -> physics steps (FixedUpdate, 0.02 s each) -> pointer events
//   -> Update hooks -> routines resumed -> tweens -> LateUpdate hooks -> layout and drawing
//   -> end-of-frame routines -> deferred destruction and a scene load requested this frame -> pacing.
// Pacing sleeps up to the target frame rate with the real clock; the fixed clock never sleeps.
// All of it is static: there is one engine per process, started by Init and ended by Shutdown, which
// may be repeated (tests do so).
class Engine {
 public:
  struct SystemToken {
    FramePhase phase = FramePhase::PlatformEvents;
    std::uint64_t id = 0;  // 0 = none
  };

  // Opens the log file and the preference store in the data dir, sets the resources root, seeds Random,
  // and starts SDL (events only when headless; video and the window otherwise). Returns false, with the
  // reason logged, when the window cannot be created.
  static bool Init(const EngineOptions& options);
  static bool IsInitialised() { return initialised; }
  static const EngineOptions& Options() { return options; }
  static const std::filesystem::path& AssetsDir() { return assetsDir; }
  // The assets folder Init would use: the setting when given (and it must exist), else "assets" next to the
  // executable, else the source tree's; empty when there is none. Tools that read resources without a
  // running engine start from it.
  static std::filesystem::path ResolveAssetsDir(const EngineOptions& options);

  static void RunFrame();
  static void RunFrames(std::int64_t count);
  static void Run();  // frames until Quit
  static void Quit() { quitting = true; }
  // Any thread: ends the current frame's pacing sleep (or the next one) early, so whoever runs frames can take
  // input at once; the next frame still waits for its own slot.
  static void WakeFromPacing();
  static bool IsQuitting() { return quitting; }
  // Sends OnApplicationQuit, destroys every object, forgets scenes, systems and subscriptions, closes
  // the window, the store and the log file. A process that ends next closes the store with KeepJournal.
  static void Shutdown(DatabaseClosing store = DatabaseClosing::Checkpoint);

  static SystemToken AddSystem(FramePhase phase, std::function<void()> system);
  static void RemoveSystem(SystemToken token);

  // Every polled SDL event, before the engine maps window events to app pause, focus and quit.
  static inline Event<const SDL_Event&> SdlEvent;
  // Raised at the end of every Init and at the start of every Shutdown. Unlike everything else these keep
  // their subscribers across Shutdown, so a layer subscribes once to add its systems each run (EngineSystems
  // does so for the engine's own rooms) and to free what it holds on the window before the window goes.
  static inline Event<> Started;
  static inline Event<> Stopping;

  static SDL_Window* Window() { return window; }
  // Seconds the last finished frame spent working, from its start to its pacing (its sleep left out).
  static double LastFrameWork() { return lastFrameWork; }
  static bool InFrame() { return inFrame; }

 private:
  static void UseDirectories();
  static bool StartSdl();
  static void StopSdl();
  static void PollPlatformEvents();
  static void HandleWindowEvent(const SDL_Event& event);
  static void RunPhase(FramePhase phase);
  static void PaceFrame();

  static inline EngineOptions options;
  static inline std::filesystem::path assetsDir;
  static inline bool initialised = false;
  static inline bool quitting = false;
  static inline bool inFrame = false;
  static inline unsigned sdlSystems = 0;  // SDL subsystems started by Init
  static inline FramePacer pacer;          // on the steady clock
  static inline double lastFrameWork = 0;
  static inline SDL_Window* window = nullptr;
};

}  // namespace engine
