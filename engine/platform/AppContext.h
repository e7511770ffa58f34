#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/platform/InteropObject.h"

namespace engine {

// The app as platform libraries see it (a phone engine's "current activity"): where the app may write, the
// package id, and a way to ask for a restart. Handed to platform objects as an interop object; its methods
// are "getDataDir", "getPackageName" and "requestRestart". Any thread may call it.
class AppContext : public InteropObject {
 public:
  static constexpr const char* ClassNameValue = "engine.AppContext";
  static constexpr const char* DefaultPackageId = "com.kestrix.numble";

  // The process's context, created on first use.
  static std::shared_ptr<AppContext> Current();

  AppContext();

  // The engine's data directory unless a folder was set here.
  std::filesystem::path DataDir() const;
  void SetDataDir(std::optional<std::filesystem::path> folder);
  std::string PackageId() const;
  void SetPackageId(std::string id);

  // The app decides how it restarts (the desktop app re-executes itself after the frame loop ends); without a
  // handler no restart can be scheduled. The handler returns whether it scheduled one.
  void SetRestartHandler(std::function<bool()> handler);
  // True when a restart was scheduled; RestartRequested stays true from then on.
  bool RequestRestart();
  bool RestartRequested() const;
  // Forgets the handler, the request and the settings (tests, and the app before it re-executes).
  void Reset();

  // Replaces the process with a fresh run of the same executable and arguments (no shell involved). Returns
  // only when that failed, false with the reason logged.
  static bool ReExecute(char** argv);

 private:
  mutable std::mutex mutex;
  std::optional<std::filesystem::path> dataDir;
  std::string packageId = DefaultPackageId;
  std::function<bool()> restartHandler;
  bool restartRequested = false;
};

}  // namespace engine
