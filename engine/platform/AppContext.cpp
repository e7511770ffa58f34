/*
 * Keeps the app's settings and restart state behind one mutex and offers part of them to platform
 * code as named interop functions. Those functions call the same public methods as C++ callers, so
 * both sides see the same values and locking. A restart takes two steps: RequestRestart asks the
 * handler and records its consent, and ReExecute, called separately, replaces the process.
 */
#include "engine/platform/AppContext.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"

namespace engine {

std::shared_ptr<AppContext> AppContext::Current() {
  static const std::shared_ptr<AppContext> current = std::make_shared<AppContext>();
  return current;
}

AppContext::AppContext() : InteropObject(ClassNameValue) {
  Define("getDataDir", 0, [this](InteropArgs) { return InteropValue(DataDir().string()); });
  Define("getPackageName", 0, [this](InteropArgs) { return InteropValue(PackageId()); });
  Define("requestRestart", 0, [this](InteropArgs) { return InteropValue(RequestRestart()); });
}

std::filesystem::path AppContext::DataDir() const {
  {
    std::lock_guard lock(mutex);
    if (dataDir) return *dataDir;
  }
  // Asked anew on each call, so without an override a later DataDirectory::Set shows up here at
  // once.
  return DataDirectory::Path();
}

void AppContext::SetDataDir(std::optional<std::filesystem::path> folder) {
  std::lock_guard lock(mutex);
  dataDir = std::move(folder);
}

std::string AppContext::PackageId() const {
  std::lock_guard lock(mutex);
  return packageId;
}

void AppContext::SetPackageId(std::string id) {
  std::lock_guard lock(mutex);
  packageId = std::move(id);
}

void AppContext::SetRestartHandler(std::function<bool()> handler) {
  std::lock_guard lock(mutex);
  restartHandler = std::move(handler);
}

bool AppContext::RequestRestart() {
  std::function<bool()> handler;
  {
    std::lock_guard lock(mutex);
    // Calling a copy lets the handler use this object's methods, which would deadlock on the
    // non-recursive mutex if it were still held.
    handler = restartHandler;
  }
  // The handler runs outside the lock: it may stop the frame loop, which other threads may be watching.
  if (!handler || !handler()) return false;
  // The flag is set only after the handler agreed; a later refusal does not clear it, only Reset
  // does.
  std::lock_guard lock(mutex);
  restartRequested = true;
  return true;
}

bool AppContext::RestartRequested() const {
  std::lock_guard lock(mutex);
  return restartRequested;
}

void AppContext::Reset() {
  std::lock_guard lock(mutex);
  dataDir.reset();
  packageId = DefaultPackageId;
  restartHandler = nullptr;
  restartRequested = false;
}

// execv keeps the process id and the environment, and descriptors not marked close-on-exec stay
// open in the new run. argv must end with a null pointer.
bool AppContext::ReExecute(char** argv) {
  if (argv == nullptr || argv[0] == nullptr) {
    Log::Error("restart failed: no command line to run again");
    return false;
  }
  // /proc/self/exe is this very executable, wherever it was started from and whatever argv[0] says.
  ::execv("/proc/self/exe", argv);
  Log::Error(std::string("restart failed: ") + std::strerror(errno));
  return false;
}

}  // namespace engine
