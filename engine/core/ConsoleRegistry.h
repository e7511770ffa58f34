#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// The automation console's commands by name. Every layer adds its own the same way, with a static
// Register(ConsoleRegistry&) next to the code it drives (the engine's UI, the game, the local SDK, the app), and
// the app's console runs them. A handler replies at once or leaves a check that is polled after every frame
// until it gives the reply.
class ConsoleRegistry {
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

  // A later registration of the same name replaces the earlier one.
  void Register(std::string name, Handler handler);
  // The handler of `name`; null when none is registered.
  const Handler* Find(std::string_view name) const;

  // {"ok":true} followed by the members of `fields`.
  static Outcome Ok(const Json& fields = Json::object());
  static Outcome Fail(const std::string& error);
  static Outcome Reply(Json reply) { return {std::move(reply), nullptr}; }
  static Outcome Wait(Pending check) { return {std::nullopt, std::move(check)}; }
  static Json OkReply(const Json& fields = Json::object());
  static Json ErrorReply(const std::string& error);

 private:
  std::map<std::string, Handler, std::less<>> handlers;
};

}  // namespace engine
