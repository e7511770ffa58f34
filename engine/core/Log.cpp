/*
 * Sends each log line to the subscribers of Messages, then to standard error and the log file.
 * Write formats the line without holding a lock and takes outputMutex just for the output, so
 * lines from several threads do not mix.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

std::mutex outputMutex;  // guards file, stderr writes and the level
std::ofstream file;
LogLevel stderrLevel = LogLevel::Info;

// "2024-05-01 12:34:56.789" in UTC.
std::string Timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  // Fills the caller's struct rather than a shared static one, as several threads may log at once.
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARN";
    case LogLevel::Error: return "ERROR";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
  const std::string text(message);
  // Outside the lock: a subscriber may log in turn.
  Messages.Invoke(level, text);
  // Stamped after the handlers return, so a line logged by a handler is printed before the one
  // that triggered it.
  const std::string line = Timestamp() + " " + LevelName(level) + " " + text + "\n";
  std::lock_guard lock(outputMutex);
  if (level >= stderrLevel) std::fputs(line.c_str(), stderr);
  // Flushed per line, so what was logged is not left in the stream's buffer if the process dies.
  if (file.is_open()) file << line << std::flush;
}

bool Log::OpenFile(const std::filesystem::path& path) {
  std::lock_guard lock(outputMutex);
  file.close();
  std::error_code ignored;
  if (std::filesystem::exists(path, ignored)) {
    std::filesystem::rename(path, std::filesystem::path(path) += ".1", ignored);
  }
  // Append mode matters when the rename failed: the existing log is continued, not truncated.
  file.open(path, std::ios::out | std::ios::app);
  return file.is_open();
}

void Log::CloseFile() {
  std::lock_guard lock(outputMutex);
  file.close();
}

void Log::SetStderrLevel(LogLevel level) {
  std::lock_guard lock(outputMutex);
  stderrLevel = level;
}

}  // namespace engine
