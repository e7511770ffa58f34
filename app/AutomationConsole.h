#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// The automation console: one command a line, exactly one JSON object line back per command. Commands
// come from a registry, so each layer adds its own (Register) without touching this class. A command
// either replies at once or leaves a check that is polled after every frame until it gives the reply;
// while one is pending no other command starts.
class AutomationConsole {
 public:
  using Json = nlohmann::ordered_json;
  using Pending = std::function<std::optional<Json>()>;  // the reply once the command is done, else nullopt

  struct Args {
    std::vector<std::string> words;  // split on spaces, after the command word
    std::string rest;                // everything after the command word, trimmed
  };
  struct Outcome {
    std::optional<Json> reply;
    Pending pending;
  };
  using Handler = std::function<Outcome(const Args&)>;

  explicit AutomationConsole(std::function<void(const std::string&)> writeLine);

  // A later registration of the same name replaces the earlier one.
  void Register(std::string name, Handler handler);

  // Runs one input line; a blank one is answered with an error, as every line gets its one reply.
  void Submit(std::string_view line);
  bool Busy() const { return static_cast<bool>(pending); }
  // After every frame: finishes the pending command when its check gives the reply.
  void Poll();
  // Answers a pending command that can no longer finish (the app is quitting).
  void Abandon(const std::string& reason);

  // {"ok":true} followed by the members of `fields`.
  static Outcome Ok(const Json& fields = Json::object());
  static Outcome Fail(const std::string& error);
  static Outcome Wait(Pending check) { return {std::nullopt, std::move(check)}; }
  static Json OkReply(const Json& fields = Json::object());
  static Json ErrorReply(const std::string& error);

 private:
  void Write(const Json& reply);

  std::function<void(const std::string&)> writeLine;
  std::map<std::string, Handler, std::less<>> handlers;
  Pending pending;
};
