/*
 * Launches Xvfb as a child process, reads the display number it picks from a pipe, and terminates
 * and reaps it on destruction.
 */
#include "tests/support/VirtualDisplay.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace numble::testing {

VirtualDisplay::VirtualDisplay(const std::filesystem::path& xvfb, const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const std::string fdText = std::to_string(fds[1]);
  server = fork();
  if (server == 0) {
    close(fds[0]);
    execl(xvfb.c_str(), "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end still open, a server that dies early would never give the read
  // loop end-of-file.
  close(fds[1]);
  // Xvfb writes the display number and a newline once it accepts clients.
  char buffer[32] = {};
  std::size_t used = 0;
  while (used < sizeof buffer - 1) {
    const ssize_t got = read(fds[0], buffer + used, 1);
    if (got <= 0 || buffer[used] == '\n') break;
    ++used;
  }
  close(fds[0]);
  if (used > 0) display = ":" + std::string(buffer, used);
}

VirtualDisplay::~VirtualDisplay() {
  // Stays -1 if pipe or fork failed, and kill(-1) would signal every process we may signal.
  if (server > 0) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
}

}  // namespace numble::testing
