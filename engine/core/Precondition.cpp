/*
 * Logs a failed condition once per caller-owned flag, set before logging so that later failures
 * return without building the message.
 */
#include "engine/core/Precondition.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

void Precondition::Failed(bool& logged, std::string_view condition, std::string_view file, int line) {
  if (logged) return;
  logged = true;
  Log::Error(std::string(condition) + " failed at " + std::string(file) + ":" + std::to_string(line) +
             " (logged once for this place)");
}

}  // namespace engine
