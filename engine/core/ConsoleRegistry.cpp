/*
 * Keeps console handlers in a map by name and builds the outcomes they return, as finished replies
 * with no pending check.
 */
#include "engine/core/ConsoleRegistry.h"

#include <utility>

namespace engine {

void ConsoleRegistry::Register(std::string name, Handler handler) { handlers[std::move(name)] = std::move(handler); }

// The pointer stays valid while other commands are added, since map nodes do not move.
const ConsoleRegistry::Handler* ConsoleRegistry::Find(std::string_view name) const {
  const auto found = handlers.find(name);
  return found == handlers.end() ? nullptr : &found->second;
}

ConsoleRegistry::Json ConsoleRegistry::OkReply(const Json& fields) {
  // The ordered JSON keeps "ok" first; a field of that name would overwrite its value.
  Json reply = {{"ok", true}};
  for (const auto& [key, value] : fields.items()) reply[key] = value;
  return reply;
}

ConsoleRegistry::Json ConsoleRegistry::ErrorReply(const std::string& error) { return {{"ok", false}, {"error", error}}; }

ConsoleRegistry::Outcome ConsoleRegistry::Ok(const Json& fields) { return {OkReply(fields), nullptr}; }

ConsoleRegistry::Outcome ConsoleRegistry::Fail(const std::string& error) { return {ErrorReply(error), nullptr}; }

}  // namespace engine
