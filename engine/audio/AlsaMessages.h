#pragma once

namespace engine {

// The sound library under SDL prints its own diagnostics (no card, no default device) straight to standard
// error. Routed here they go to the log as info lines: kept in the file, off a player's terminal.
class AlsaMessages {
 public:
  // Installs the route when the library is on this machine; harmless to call again.
  static void RouteToLog();
  // The route itself, in the library's handler shape: one info line "[Audio] ALSA: <message>".
  static void Forward(const char* file, int line, const char* function, int error, const char* format, ...);
};

}  // namespace engine
