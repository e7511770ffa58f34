/*
 * Adds three console commands: waiting for frames, reading a stored preference and quitting the
 * engine. Only the first replies later, through a check that the console repeats; the others
 * answer at once.
 */
#include "app/CoreCommands.h"

#include <charconv>
#include <cstdint>

#include "app/AutomationConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/PreferenceStore.h"

namespace {

using Json = AutomationConsole::Json;

AutomationConsole::Outcome Frames(const AutomationConsole::Args& args) {
  std::int64_t count = -1;
  if (args.words.size() == 1) {
    const std::string& text = args.words[0];
    const auto result = std::from_chars(text.data(), text.data() + text.size(), count);
    // from_chars stores 12 for "12x" before the leftover shows, so the count is set back to -1 to
    // be refused.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) count = -1;
  }
  if (count < 0) return AutomationConsole::Fail("frames needs one whole number >= 0");
  // At frame 100, "frames 5" waits for 105. The check holds its own copy of the target because it
  // outlives this call.
  const std::int64_t target = engine::Time::FrameCount() + count;
  return AutomationConsole::Wait([target]() -> std::optional<Json> {
    if (engine::Time::FrameCount() < target) return std::nullopt;
    return AutomationConsole::OkReply({{"frame", engine::Time::FrameCount()}});
  });
}

AutomationConsole::Outcome Prefs(const AutomationConsole::Args& args) {
  // The key is the whole rest of the line, so it may contain spaces.
  if (args.rest.empty()) return AutomationConsole::Fail("prefs needs a key");
  const auto value = engine::PreferenceStore::Instance().Get(args.rest);
  // A key with no stored value is answered with null, not with an error.
  return AutomationConsole::Ok({{"value", value ? Json(*value) : Json(nullptr)}});
}

AutomationConsole::Outcome Quit(const AutomationConsole::Args&) {
  engine::Engine::Quit();
  return AutomationConsole::Ok();
}

}  // namespace

void CoreCommands::Register(engine::ConsoleRegistry& console) {
  console.Register("frames", Frames);
  console.Register("prefs", Prefs);
  console.Register("quit", Quit);
}
