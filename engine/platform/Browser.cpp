#include "engine/platform/Browser.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::mutex launcherMutex;
std::vector<std::string> launcher{"xdg-open"};

// Runs in the forked grandchild, so only async-signal-safe calls. Standard output belongs to the automation
// console, so the launcher's chatter goes to standard error; it never reads our standard input.
[[noreturn]] void Exec(char* const* argv, int reportFd) {
  const int devNull = ::open("/dev/null", O_RDONLY);
  if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
  ::setsid();
  ::execvp(argv[0], argv);
  const int error = errno;
  [[maybe_unused]] ssize_t written = ::write(reportFd, &error, sizeof error);
  ::_exit(127);
}

// Forks twice so the launcher is adopted by init and never left as our zombie. The report pipe closes on
// exec: end of file means the launcher started, an errno on it means it did not.
int Launch(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const auto& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    const pid_t grandchild = ::fork();
    if (grandchild == 0) Exec(argv.data(), report[1]);
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  const int forkError = errno;
  ::close(report[1]);
  int status = 0;
  while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  if (child < 0)
    error = forkError;
  else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    error = EAGAIN;
  else if (::read(report[0], &error, sizeof error) <= 0)
    error = 0;
  ::close(report[0]);
  return error;
}

}  // namespace

bool Browser::Open(std::string_view url) {
  if (url.empty() || url.find('\0') != std::string_view::npos) return false;
  std::vector<std::string> command;
  {
    std::lock_guard lock(launcherMutex);
    command = launcher;
  }
  command.emplace_back(url);
  if (const int error = Launch(command); error != 0) {
    Log::Warning("Browser: cannot start " + command.front() + ": " + std::strerror(error));
    return false;
  }
  return true;
}

void Browser::SetLauncher(std::vector<std::string> command) {
  std::lock_guard lock(launcherMutex);
  launcher = command.empty() ? std::vector<std::string>{"xdg-open"} : std::move(command);
}

}  // namespace engine
