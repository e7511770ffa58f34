/*
 * Filters messages by level, puts the host prefix in front and passes them to the engine log, and
 * turns identifiers into short digests.
 */
#include "online/host/VeltoSdkLog.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Sha256.h"

namespace Brambly::Sdk {

namespace {

void Write(engine::LogLevel level, std::string_view message) {
  std::string line(VeltoSdkLog::Prefix);
  line.append(message);
  engine::Log::Write(level, line);
}

}  // namespace

void VeltoSdkLog::Verbose(std::string_view message) {
  // With Level at 2 this test is 2 > 2, so verbose lines are dropped while info lines (2 > 1)
  // pass.
  if (Level > 2) Write(engine::LogLevel::Info, message);
}

void VeltoSdkLog::Info(std::string_view message) {
  if (Level > 1) Write(engine::LogLevel::Info, message);
}

void VeltoSdkLog::Warn(std::string_view message) {
  if (Level > 0) Write(engine::LogLevel::Warning, message);
}

void VeltoSdkLog::Error(std::string_view message) { Write(engine::LogLevel::Error, message); }

std::string VeltoSdkLog::Hash8(std::string_view value) {
  if (value.empty()) return "none";
  return engine::Sha256::Hex(value).substr(0, 8);
}

// size() counts bytes, not characters: "é" in UTF-8 gives 2.
int VeltoSdkLog::Utf8Length(std::string_view value) { return static_cast<int>(value.size()); }

}  // namespace Brambly::Sdk
