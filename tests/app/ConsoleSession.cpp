/*
 * Holds a conversation with a running numble over two pipes, one command line out and one JSON
 * line back. The constructor forks the process, Send pairs a write with ReadLine, and WaitFor
 * repeats Send to advance frames until a condition holds. Quit, Signal and the destructor share
 * Reap, which collects the exit status and resets the pid. Failures come back as replies with "ok"
 * false, so callers need no separate error path.
 */
#include "tests/app/ConsoleSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "tests/app/ChildProcess.h"

namespace numble::testing {

ConsoleSession::ConsoleSession(const std::vector<std::string>& args, const std::filesystem::path& workDir)
    : ConsoleSession(args, workDir, Options{}) {}

ConsoleSession::ConsoleSession(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                               const Options& options)
    : errFile(workDir / "session.err") {
  int in[2];
  int out[2];
  // A failed pipe leaves the pid and both descriptors at -1; Send then reports that it cannot
  // write, and Quit returns -1.
  if (pipe(in) != 0) return;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  std::vector<std::string> argv{ChildProcess::NumbleBinary().string(), "--console"};
  if (options.headless) argv.push_back("--headless");
  argv.insert(argv.end(), args.begin(), args.end());
  // Appending keeps the errors of earlier sessions in the same folder, so Errors returns those
  // too.
  const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    if (err >= 0) dup2(err, 2);
    // The child must drop its copy of in[1], or it would hold its own input open and never see the
    // end of it.
    for (int fd : {in[0], in[1], out[0], out[1], err}) close(fd);
    // putenv keeps the pointer itself, which stays valid because options lives until execv
    // replaces the process.
    for (const auto& entry : options.environment) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    // Reached when execv fails. _exit skips the exit handlers and stream buffers copied from the
    // test process.
    _exit(127);
  }
  // Without closing out[1] here, reads would not report end of file after the child dies.
  close(in[0]);
  close(out[1]);
  if (err >= 0) close(err);
  toChild = in[1];
  fromChild = out[0];
  signal(SIGPIPE, SIG_IGN);  // a child that died must not take the test with it
}

ConsoleSession::~ConsoleSession() {
  if (pid > 0) Quit();
  if (toChild >= 0) close(toChild);
  if (fromChild >= 0) close(fromChild);
}

// Bytes past the newline wait for the next call: after reading "a\nb", it returns "a" and keeps
// "b" in buffered. A complete line already there is returned even when the time is up.
bool ConsoleSession::ReadLine(std::string& line, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const auto newline = buffered.find('\n');
    if (newline != std::string::npos) {
      line = buffered.substr(0, newline);
      buffered.erase(0, newline + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || fromChild < 0) return false;
    pollfd ready{fromChild, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, where the deadline decides.
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    const ssize_t got = read(fromChild, chunk, sizeof chunk);
    if (got <= 0) return false;
    buffered.append(chunk, static_cast<std::size_t>(got));
  }
}

ConsoleSession::Json ConsoleSession::Send(const std::string& command, std::chrono::milliseconds timeout) {
  const std::string line = command + "\n";
  if (toChild < 0 || write(toChild, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    return Json{{"ok", false}, {"error", "no reply: cannot write " + command}};
  }
  std::string reply;
  if (!ReadLine(reply, timeout)) return Json{{"ok", false}, {"error", "no reply: " + command}};
  // The false argument makes a parse failure return a discarded value instead of throwing.
  Json parsed = Json::parse(reply, nullptr, false);
  if (parsed.is_discarded()) return Json{{"ok", false}, {"error", "not JSON: " + reply}};
  return parsed;
}

// The returned state may not satisfy done, so callers check it. A reply without "ok" true ends the
// loop early, and done must cope with such a reply.
ConsoleSession::Json ConsoleSession::WaitFor(const std::function<bool(const Json&)>& done,
                                             std::chrono::milliseconds timeout, int step) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  Json state = Send("state");
  while (!done(state) && std::chrono::steady_clock::now() < deadline && state.value("ok", false)) {
    Send("frames " + std::to_string(step));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // real time for the SDK's threads
    state = Send("state");
  }
  return state;
}

// Needs a positive pid, which its callers check: kill with -1 would signal every process it may
// reach.
int ConsoleSession::Reap(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Short, so a benchmark that times the exit reads it to about a millisecond.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
  return -1;
}

int ConsoleSession::Quit() {
  if (pid <= 0) return -1;
  Send("quit", std::chrono::seconds(30));
  // Closing the pipe also gives the child an end of input. The reply and the exit have 30 seconds
  // each.
  if (toChild >= 0) close(toChild);
  toChild = -1;
  return Reap(std::chrono::seconds(30));
}

void ConsoleSession::Signal(int signal) {
  if (pid <= 0) return;
  kill(pid, signal);
  // Reaping now sets the pid to -1, so the destructor does not send quit to a dead process.
  if (signal == SIGKILL) Reap(std::chrono::seconds(30));
}

std::string ConsoleSession::Errors() const {
  std::ifstream in(errFile);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace numble::testing
