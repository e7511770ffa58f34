/*
 * Records log lines by subscribing to Log::Messages for the object's lifetime. Handlers run on
 * whichever thread logs, so the mutex guards every access to the stored lines.
 */
#include "engine/core/LogCapture.h"

#include <algorithm>

namespace engine {

LogCapture::LogCapture() {
  // Messages is raised before the standard error level is applied, so lines below that level are
  // captured too.
  token = Log::Messages.Subscribe([this](LogLevel level, const std::string& text) {
    std::lock_guard lock(mutex);
    lines.emplace_back(level, text);
  });
}

LogCapture::~LogCapture() { Log::Messages.Unsubscribe(token); }

// Returns a copy, which the caller can walk without the lock while logging continues.
std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(mutex);
  return lines;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex);
  return std::any_of(lines.begin(), lines.end(), [&](const Line& line) {
    return line.first == level && line.second.find(text) != std::string::npos;
  });
}

int LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(mutex);
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.first == level; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex);
  lines.clear();
}

}  // namespace engine
