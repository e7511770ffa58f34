/*
 * Plays a recorded round in a fresh engine and turns the outcome into an exit code. The record is
 * loaded first, then the engine starts on a temporary data folder holding a prepared player
 * document, the first scene loads and the replay begins. A headless run steps frames itself and
 * reports at the end; a windowed run takes keys for pause, step and speed, and stays open after
 * reporting. Both paths then stop the replay, shut the engine down and delete the folder.
 */
#include "app/ReplaySession.h"

#include <SDL2/SDL.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/AppScenes.h"
#include "app/CommandLine.h"
#include "app/DeviceMode.h"
#include "game/core/ReplayPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/PreferenceStore.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/ReplayLibrary.h"

namespace fs = std::filesystem;

namespace {

// A player past the tutorial, with diamonds for any tool or revive.
constexpr const char* ReplayPlayerDocument =
    R"({"FirstLogin":0,"GameCourse":1,"GiveToken":1,"PlayerToken":1000000,"PlayerLevel":1,"PlayerExp":0})";

void OnKey(const SDL_Event& event) {
  // Key repeats are dropped, so holding Space does not flip the pause back and forth.
  if (event.type != SDL_KEYDOWN || event.key.repeat) return;
  switch (event.key.keysym.sym) {
    case SDLK_SPACE: ReplayPlayer::SetPaused(!ReplayPlayer::Paused()); break;
    case SDLK_RIGHT: ReplayPlayer::Step(); break;
    case SDLK_1: ReplayPlayer::SetSpeed(1); break;
    case SDLK_2: ReplayPlayer::SetSpeed(2); break;
    case SDLK_4: ReplayPlayer::SetSpeed(4); break;
    default: break;
  }
}

// Prints the outcome and returns its exit code. An empty difference without a match means that the
// replay was still unfinished.
int Report() {
  if (ReplayPlayer::CurrentStatus() == ReplayPlayer::Status::Matched) {
    std::printf("replay matches: %zu inputs\n", ReplayPlayer::Given());
    return ReplaySession::Matched;
  }
  const std::string what =
      ReplayPlayer::Difference().empty() ? std::string("the replay did not end") : ReplayPlayer::Difference();
  std::printf("replay differs: %s\n", what.c_str());
  return ReplaySession::Differs;
}

}  // namespace

int ReplaySession::Run(const CommandLine& line) {
  std::string reason;
  // Loaded before anything else is set up, so an unreadable record leaves nothing to undo.
  std::optional<RoundRecord> record = ReplayLibrary::Load(line.replay, reason);
  if (!record) {
    std::fprintf(stderr, "numble: the replay %s is refused: %s\n", line.replay.string().c_str(), reason.c_str());
    return Unreadable;
  }
  std::string folder = (fs::temp_directory_path() / "numble-replay-XXXXXX").string();
  // mkdtemp writes the unique name over the X characters in place, so from here on folder is the
  // real path.
  if (!::mkdtemp(folder.data())) {
    std::fprintf(stderr, "numble: no temporary folder for the replay\n");
    return Unreadable;
  }
  engine::EngineOptions options;
  options.headless = line.headless;
  // In editor mode DeviceMode registers no SDK library, which matches the Setup call below.
  options.editor = true;
  options.dataDir = folder;
  options.assetsDir = line.assetsDir;
  options.sourceAssetsDir = NUMBLE_SOURCE_ASSETS;
  options.seed = line.seed.value_or(0);
  options.renderer = line.renderer;
  // This value stays if the engine cannot start; the folder is still removed.
  int code = Unreadable;
  if (engine::Engine::Init(options)) {
    // Written after Init, which receives the data folder, and before the scene loads, so the game
    // can find this player when it starts.
    engine::PreferenceStore::Instance().SetString(NewGamesPlayersPrefsManagers::SaveDataKey, ReplayPlayerDocument);
    AppScenes::Register();
    DeviceMode::Setup(true);
    engine::SceneManager::LoadScene(0);
    ReplayPlayer::Start(std::move(*record));
    if (line.headless) {
      // The frame limit ends a replay that would not finish by itself; Report then counts it as
      // differing.
      for (long long frame = 0; frame < MaxFrames && ReplayPlayer::Running(); ++frame) engine::Engine::RunFrame();
      code = Report();
    } else {
      ReplayPlayer::SetSpeed(line.replaySpeed);
      engine::Engine::SdlEvent.Subscribe(&OnKey);
      // The outcome is told as the replay ends; the window stays on the final board until it is closed.
      // The frame loop walks copies of its systems, so the flag lives outside the function object.
      auto reported = std::make_shared<bool>(false);
      // Called every frame, but it reports once: the shared flag blocks further output while the
      // window stays open.
      engine::Engine::AddSystem(engine::FramePhase::PointerEvents, [reported] {
        if (*reported || ReplayPlayer::Running()) return;
        *reported = true;
        Report();
        // Flushed at once, so that a reader of piped output sees the result before the window
        // closes.
        std::fflush(stdout);
      });
      engine::Engine::Run();
      // Read again after the window has closed, so closing it before the replay has matched yields
      // Differs.
      code = ReplayPlayer::CurrentStatus() == ReplayPlayer::Status::Matched ? Matched : Differs;
    }
    ReplayPlayer::Stop();
    engine::Time::SetTimeScale(1);
    engine::Engine::Shutdown();
  }
  std::error_code error;
  // The overload with an error code does not throw on a failed deletion, so the replay's result is
  // still returned.
  fs::remove_all(folder, error);
  return code;
}
