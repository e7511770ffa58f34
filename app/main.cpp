#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppScenes.h"
#include "app/AutomationConsole.h"
#include "app/BalanceLabCommand.h"
#include "app/CommandLine.h"
#include "app/CoreCommands.h"
#include "app/DeviceMode.h"
#include "app/GameConsoleCommands.h"
#include "app/GamepadCommands.h"
#include "app/LineReader.h"
#include "app/ProductCommands.h"
#include "app/ProductFeatures.h"
#include "app/ReplaySession.h"
#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataDirectory.h"
#include "game/screens/NewGamesScenes.h"
#include "sdklib/LocalSdk.h"
#include "sdklib/SdkConsoleCommands.h"
#include "engine/ui/UiConsoleCommands.h"

namespace {

engine::EngineOptions EngineOptionsFor(const CommandLine& line) {
  engine::EngineOptions options;
  options.headless = line.headless;
  options.wallClock = line.wallClock;
  options.editor = line.editor;
  options.dataDir = line.dataDir.empty() ? engine::DataDirectory::DefaultForUser() : line.dataDir;
  options.assetsDir = line.assetsDir;
  options.sourceAssetsDir = NUMBLE_SOURCE_ASSETS;
  options.seed = line.seed;
  options.renderer = line.renderer;
  options.beforeWindow = &NewGamesScenes::WarmFirstPicture;
  return options;
}

// Feeds commands to the console between frames. Headless, frames run only for commands (so a reply's
// frame count is exact) and the loop waits for input; with a window the loop keeps running meanwhile.
void RunConsole(LineReader& input, bool headless) {
  AutomationConsole console([](const std::string& reply) {
    std::fputs((reply + "\n").c_str(), stdout);
    std::fflush(stdout);
  });
  CoreCommands::Register(console);
  GameConsoleCommands::Register(console);
  velto_local::SdkConsoleCommands::Register(console);
  ProductCommands::Register(console);
  engine::UiConsoleCommands::Register(console);
  GamepadCommands::Register(console);
  while (!engine::Engine::IsQuitting()) {
    while (!console.Busy() && !engine::Engine::IsQuitting()) {
      const auto line = input.Next(headless);
      if (!line) {
        if (input.Ended()) engine::Engine::Quit();
        break;
      }
      console.Submit(*line);
    }
    if (engine::Engine::IsQuitting()) break;
    engine::Engine::RunFrame();
    console.Poll();
  }
  console.Abandon("the app quit before the command finished");
  GamepadCommands::Detach();
}

// A command that arrives while a frame waits out its pacing is taken at once (a quit does not wait for the slot).
std::unique_ptr<LineReader> OpenCommands(const CommandLine& line) {
  if (line.console) return std::make_unique<LineReader>(STDIN_FILENO, false, &engine::Engine::WakeFromPacing);
  const auto fd = LineReader::OpenFile(line.script.string());
  if (!fd) return nullptr;
  return std::make_unique<LineReader>(*fd, true, &engine::Engine::WakeFromPacing);
}

}  // namespace

int main(int argc, char** argv) {
  // Images and their prepared copies are large and short-lived. A fixed threshold keeps them in mappings of their
  // own, given back when freed; glibc's default raises the threshold after the first such free, and the heap then
  // keeps the freed pixels resident (about 45 MB while the bot plays in a window).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (BalanceLabCommand::Wanted(args)) return BalanceLabCommand::Main(args);
  const CommandLine line = CommandLine::Parse(args);
  if (line.help) {
    std::fputs(CommandLine::Usage(), stdout);
    return 0;
  }
  if (!line.error.empty()) {
    std::cerr << "numble: " << line.error << "\n" << CommandLine::Usage();
    return 2;
  }
  std::unique_ptr<LineReader> commands;
  if (line.ReadsCommands()) {
    commands = OpenCommands(line);
    if (!commands) {
      std::cerr << "numble: cannot read the script " << line.script << "\n";
      return 2;
    }
  }
  engine::Log::SetStderrLevel(line.logLevel);
  engine::EngineSystems::Install();
  if (!line.replay.empty()) return ReplaySession::Run(line);
  if (!engine::Engine::Init(EngineOptionsFor(line))) return 1;
  AppScenes::Register();
  DeviceMode::Setup(line.editor);
  // Loaded before the first command, so a console query already sees the scene's start-up.
  engine::SceneManager::LoadScene(0);
  ProductFeatures::Start(line);
  if (commands) {
    RunConsole(*commands, line.headless);
  } else {
    engine::Engine::Run();
  }
  // Every write that must be durable has been flushed: the databases need not be made single files on the way out.
  if (const auto sdk = velto_local::LocalSdk::Active()) sdk->PrepareForExit();
  engine::Engine::Shutdown(engine::DatabaseClosing::KeepJournal);
  return 0;
}
