#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace numble::testing {

// A numble process driven through its automation console one command at a time: each Send writes a line to
// its standard input and reads the one reply line from its standard output. Standard error goes to a file
// in the work folder. The process is asked to quit (and killed if it will not) when the session ends.
class ConsoleSession {
 public:
  using Json = nlohmann::ordered_json;

  struct Options {
    bool headless = true;
    std::vector<std::string> environment;  // "NAME=value" entries added to the inherited environment
  };

  // Starts `numble --console` (and --headless unless told otherwise) with `args` after those.
  ConsoleSession(const std::vector<std::string>& args, const std::filesystem::path& workDir);
  ConsoleSession(const std::vector<std::string>& args, const std::filesystem::path& workDir, const Options& options);
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // The reply to `command`; {"ok":false,"error":"no reply: ..."} when the process ended or did not answer
  // within `timeout`.
  Json Send(const std::string& command, std::chrono::milliseconds timeout = std::chrono::seconds(120));
  // Runs `step` frames at a time until `done(state)` holds for the game's state, at most `timeout` of real
  // time (the local SDK answers on real time); the last state.
  Json WaitFor(const std::function<bool(const Json& state)>& done, std::chrono::milliseconds timeout,
               int step = 10);
  // Quits and waits for the exit; the exit code (-1 when it had to be killed).
  int Quit();
  // Sends a signal (SIGKILL: the app dies without a word); the session then only cleans up.
  void Signal(int signal);
  // Everything the process wrote to standard error so far.
  std::string Errors() const;
  pid_t Pid() const { return pid; }

 private:
  bool ReadLine(std::string& line, std::chrono::milliseconds timeout);
  int Reap(std::chrono::milliseconds timeout);

  pid_t pid = -1;
  int toChild = -1;
  int fromChild = -1;
  std::string buffered;  // read from the child, not yet returned as a line
  std::filesystem::path errFile;
};

}  // namespace numble::testing
