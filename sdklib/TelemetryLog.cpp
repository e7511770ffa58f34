#include "sdklib/TelemetryLog.h"

#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"

namespace velto_local {

bool TelemetryLog::Track(const std::string& accountId, const std::string& name, const std::string& propertiesJson) {
  nlohmann::ordered_json line{{"time", engine::Clock::UtcNowMs()}, {"account", accountId}, {"event", name}};
  const auto properties = nlohmann::ordered_json::parse(propertiesJson, nullptr, false);
  if (properties.is_object()) {
    line["properties"] = properties;
  } else if (!propertiesJson.empty()) {
    line["propertiesText"] = propertiesJson;
  }
  std::lock_guard lock(mutex);
  // Replace invalid UTF-8 rather than fail the line: the name and text come from the host.
  buffered.push_back(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  return buffered.size() >= BufferLimit;
}

int TelemetryLog::Flush() {
  std::lock_guard lock(mutex);
  if (buffered.empty()) return 0;
  std::error_code error;
  if (std::filesystem::file_size(file, error) > FileLimitBytes && !error) {
    std::filesystem::rename(file, file.string() + ".1", error);
  }
  std::ofstream out(file, std::ios::app | std::ios::binary);
  for (const auto& line : buffered) out << line << '\n';
  out.flush();
  if (!out) {
    engine::Log::Warning("[VeltoSDK local] telemetry could not be written to " + file.string());
    return -1;
  }
  const int written = static_cast<int>(buffered.size());
  buffered.clear();
  return written;
}

}  // namespace velto_local
