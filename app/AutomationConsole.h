#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/ConsoleRegistry.h"

// The automation console: one command a line, exactly one JSON object line back per command. Commands come
// from the registry it is, so each layer adds its own (Register) without touching this class. While a command
// is pending no other command starts.
class AutomationConsole : public engine::ConsoleRegistry {
 public:
  explicit AutomationConsole(std::function<void(const std::string&)> writeLine);

  // Runs one input line; a blank one is answered with an error, as every line gets its one reply.
  void Submit(std::string_view line);
  bool Busy() const { return static_cast<bool>(pending); }
  // After every frame: finishes the pending command when its check gives the reply.
  void Poll();
  // Answers a pending command that can no longer finish (the app is quitting).
  void Abandon(const std::string& reason);

 private:
  void Write(const Json& reply);

  std::function<void(const std::string&)> writeLine;
  Pending pending;
};
