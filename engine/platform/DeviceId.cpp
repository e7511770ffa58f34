/*
 * Gives this installation a lasting random id, kept in a file in the data directory. Get answers
 * from a cache tied to the current directory; on a miss, Load reads the file, and Publish creates
 * one when it is missing or damaged. Without a usable directory an id is still returned, but it
 * does not outlast the process.
 */
#include "engine/platform/DeviceId.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Files.h"
#include "engine/platform/Guid.h"

namespace engine {

namespace {

std::mutex cacheMutex;
std::filesystem::path cachedDir;  // data directory the cached id belongs to
std::string cachedId;

bool IsId(std::string_view text) {
  return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::optional<std::string> ReadId(const std::filesystem::path& file) {
  auto text = Files::Read(file);
  if (!text) return std::nullopt;
  // For blank text find_last_not_of returns npos, and npos + 1 wraps to 0, so everything is erased
  // and IsId rejects the result.
  text->erase(text->find_last_not_of(" \t\r\n") + 1);
  if (!IsId(*text)) return std::nullopt;
  return text;
}

bool WriteSynced(const std::filesystem::path& file, const std::string& text) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // A short write counts as failure. The sync comes before the file gets its final name, so that
  // name does not point at contents still waiting to reach the disk.
  const bool ok =
      ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// Publishes a new id without ever showing a half-written file. A hard link fails when another process
// published first, and then its id is the one to use; a damaged file is replaced.
std::string Publish(const std::filesystem::path& file) {
  const std::string id = Guid::NewHex32();
  // The id in the name keeps processes that start together from writing to the same temporary
  // file.
  const std::filesystem::path temporary = file.string() + ".new-" + id;
  if (!WriteSynced(temporary, id + "\n")) {
    Log::Error("Device id cannot be stored in " + file.parent_path().string() + ": " + std::strerror(errno) +
               "; it changes with every start");
    ::unlink(temporary.c_str());
    return id;
  }
  if (::link(temporary.c_str(), file.c_str()) == 0) {
    ::unlink(temporary.c_str());
    return id;
  }
  // The link failed: a readable id in the file wins over ours, so all processes settle on the same
  // one.
  if (auto theirs = ReadId(file)) {
    ::unlink(temporary.c_str());
    return *theirs;
  }
  std::error_code error;
  // Reached when the file holds no valid id or the link failed for another reason; rename swaps
  // the new file in as one step.
  std::filesystem::rename(temporary, file, error);
  if (error) Log::Error("Device id cannot replace " + file.string() + ": " + error.message());
  return id;
}

std::string Load(const std::filesystem::path& file) {
  if (auto id = ReadId(file)) return *id;
  std::error_code error;
  if (std::filesystem::exists(file, error))
    Log::Warning("Device id file " + file.string() + " is damaged; a new id replaces it");
  return Publish(file);
}

}  // namespace

std::string DeviceId::Get() {
  // Held while loading too, so threads asking at the same time wait for one id instead of each
  // publishing their own.
  std::lock_guard lock(cacheMutex);
  const std::filesystem::path dir = DataDirectory::Path();
  // The empty check matters on the first call: with no directory set, dir already equals the
  // initial cachedDir although no id exists yet.
  if (dir == cachedDir && !cachedId.empty()) return cachedId;
  cachedDir = dir;
  if (dir.empty()) {
    Log::Warning("Device id: no data directory is set; the id lasts for this process only");
    cachedId = Guid::NewHex32();
  } else {
    cachedId = Load(dir / FileName);
  }
  return cachedId;
}

}  // namespace engine
