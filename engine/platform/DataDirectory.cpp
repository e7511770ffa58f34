/*
 * Holds the process-wide data folder behind a mutex and works out a per-user default.
 * DefaultForUser only computes a path; nothing is created or remembered until that path is passed
 * to Set.
 */
#include "engine/platform/DataDirectory.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::mutex pathMutex;
std::filesystem::path current;  // empty while unset

}  // namespace

std::filesystem::path DataDirectory::Path() {
  std::lock_guard lock(pathMutex);
  return current;
}

bool DataDirectory::Set(const std::filesystem::path& path) {
  {
    std::lock_guard lock(pathMutex);
    // Stored before the folder is created, and the lock is released before the disk is touched, so
    // Path never waits for the file system.
    current = path;
  }
  if (path.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error || !std::filesystem::is_directory(path)) {
    Log::Error("Data directory " + path.string() +
               " cannot be created: " + (error ? error.message() : std::string("not a directory")));
    return false;
  }
  return true;
}

std::filesystem::path DataDirectory::DefaultForUser() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative or empty XDG_DATA_HOME is ignored and HOME is tried next.
  if (xdg != nullptr && *xdg == '/') return std::filesystem::path(xdg) / "numble";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".local" / "share" / "numble";
  return std::filesystem::current_path() / "numble-data";
}

}  // namespace engine
