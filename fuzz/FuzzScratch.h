#pragma once
// What every fuzz target with state shares: millions of inputs must neither write log lines nor store files on
// the disk, and must leave nothing behind when the fuzzer exits.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace fuzzhost {

// No log file, and nothing on standard error: refusals come by the thousand. Subscribers of Log::Messages
// still hear every line.
inline void SilenceLog() {
  engine::Log::SetStderrLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
  engine::Log::CloseFile();
}

// A new folder in memory (tmpfs) where the system has one, removed when the fuzzer exits. A store flushes
// often, and an fsync on a busy disk can take longer than the time an input is allowed.
inline std::filesystem::path ScratchFolder(const char* name) {
  static std::vector<std::filesystem::path> made;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                               : std::filesystem::temp_directory_path();
  std::string folder = (base / (std::string(name) + "-XXXXXX")).string();
  if (!::mkdtemp(folder.data())) std::abort();
  if (made.empty()) {
    std::atexit([] {
      std::error_code error;
      for (const auto& path : made) std::filesystem::remove_all(path, error);
    });
  }
  made.push_back(folder);
  return folder;
}

// A headless engine over a scratch folder, silent, with an empty scene loaded.
inline void BootEngine(const char* name) {
  engine::EngineOptions options;
  options.headless = true;
  options.dataDir = ScratchFolder(name);
  options.sourceAssetsDir = NUMBLE_SOURCE_ASSETS;
  options.seed = 1;
  engine::EngineSystems::Install();
  if (!engine::Engine::Init(options)) std::abort();
  SilenceLog();  // after Init, which opens the log file of the data folder
  engine::SceneManager::RegisterScene(0, [] {});
  engine::SceneManager::LoadScene(0);
}

}  // namespace fuzzhost
