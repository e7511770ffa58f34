#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace velto_local {

// Telemetry as JSON lines in <sdk dir>/telemetry.jsonl: {"time", "account", "event", "properties"}. Events are
// buffered and appended on flush (or when the buffer fills); the file is rolled over to telemetry.jsonl.1 once it
// passes its size limit, so it cannot grow without bound.
class TelemetryLog {
 public:
  static constexpr std::size_t BufferLimit = 32;                  // events held before an automatic flush
  static constexpr std::uintmax_t FileLimitBytes = 1024 * 1024;   // roll-over size

  explicit TelemetryLog(std::filesystem::path file) : file(std::move(file)) {}

  // Properties that are not a JSON object are kept as text under "propertiesText". True when the buffer is full.
  bool Track(const std::string& accountId, const std::string& name, const std::string& propertiesJson);
  // Appends the buffered lines; the number written, or -1 when the file could not be written (lines are kept).
  int Flush();

  const std::filesystem::path& File() const { return file; }

 private:
  std::filesystem::path file;
  std::mutex mutex;
  std::vector<std::string> buffered;
};

}  // namespace velto_local
