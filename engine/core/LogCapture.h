#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

// Collects log lines while it lives; tests assert on them.
class LogCapture {
 public:
  using Line = std::pair<LogLevel, std::string>;

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  // Whether a line at `level` contains `text`.
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(LogLevel level) const;
  void Clear();

 private:
  mutable std::mutex mutex;
  std::vector<Line> lines;
  Event<LogLevel, const std::string&>::Token token = 0;
};

}  // namespace engine
