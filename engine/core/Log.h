#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Engine log: every line goes to standard error and, once a file is open, to the log file of the data
// dir; standard output is left to the automation console. Any thread may log.
class Log {
 public:
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  // Opens `file` for appending (the previous run's file is kept as `file`.1); false when it cannot.
  static bool OpenFile(const std::filesystem::path& file);
  static void CloseFile();
  // Lines below this level are not printed to standard error (the file and Messages still get them).
  static void SetStderrLevel(LogLevel level);

  static const char* LevelName(LogLevel level);

  // Raised for every line, on the thread that logged it, before it is printed.
  static inline Event<LogLevel, const std::string&> Messages;
};

}  // namespace engine
