#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace numble::testing {

// A program started by a test, with its standard streams redirected to files in `workDir`.
class ChildProcess {
 public:
  struct Result {
    int exitCode = -1;  // -1 when it was killed (timeout or signal)
    std::string out;
    std::string err;
  };

  // Starts `argv` with `input` on its standard input and `extraEnv` ("NAME=value") set in its environment.
  ChildProcess(const std::vector<std::string>& argv, const std::string& input, const std::filesystem::path& workDir,
               const std::vector<std::string>& extraEnv = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid > 0; }
  // Waits up to `timeout`, killing the child when it has not ended by then.
  Result Wait(std::chrono::milliseconds timeout);
  // Waits up to `timeout` for `text` to appear in the child's standard error; false if it did not.
  bool WaitForError(const std::string& text, std::chrono::milliseconds timeout) const;
  void Signal(int signal) const;

  // The numble executable built next to the running test binary.
  static std::filesystem::path NumbleBinary();
  static std::optional<std::filesystem::path> FindOnPath(const std::string& program);

 private:
  pid_t pid = -1;
  std::filesystem::path outFile;
  std::filesystem::path errFile;
};

}  // namespace numble::testing
