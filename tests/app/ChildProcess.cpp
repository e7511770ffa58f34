/*
 * Runs one program to its end with its input and output in files rather than pipes. The
 * constructor writes the input file and spawns the program; Wait polls until it ends or runs out
 * of time, then reads both output files. The pid ties the methods together: a positive value means
 * a child still to be reaped, and -1 means there is nothing to signal or wait for.
 */
#include "tests/app/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace numble::testing {
namespace {

// A file that cannot be opened gives an empty string, so callers may read before the child has
// created it.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& input,
                           const std::filesystem::path& workDir, const std::vector<std::string>& extraEnv)
    : outFile(workDir / "child.out"), errFile(workDir / "child.err") {
  const auto inFile = workDir / "child.in";
  // The temporary stream closes at the end of this statement, so the whole input is in the file
  // before the child opens it.
  std::ofstream(inFile, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child opens these as its descriptors 0, 1 and 2 before the program runs. With files, a
  // child that writes a lot cannot stall on a full pipe while nobody reads.
  posix_spawn_file_actions_addopen(&actions, 0, inFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

  // The extra entries replace inherited ones of the same name.
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
  std::vector<std::string> env(extraEnv.begin(), extraEnv.end());
  // Compared names include the '=': an extra "PATH=/x" drops the inherited "PATH=/bin" but keeps
  // "PATHS=1".
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const bool replaced =
        std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) { return nameOf(x) == nameOf(entry); });
    if (!replaced) env.push_back(entry);
  }
  // Both pointer arrays borrow the strings in argv and env, so neither may change before the
  // spawn.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The first argument is used as a path, with no PATH search.
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

ChildProcess::Result ChildProcess::Wait(std::chrono::milliseconds timeout) {
  Result result;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (pid > 0) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // Once reaped, the number may go to another process, so it is forgotten before the
      // destructor could signal it.
      pid = -1;
      result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    // The exit code keeps its initial -1 here, and output written before the kill is still
    // returned.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      pid = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  result.out = ReadAll(outFile);
  result.err = ReadAll(errFile);
  return result;
}

bool ChildProcess::WaitForError(const std::string& text, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ReadAll(errFile).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void ChildProcess::Signal(int signal) const {
  if (pid > 0) kill(pid, signal);
}

std::filesystem::path ChildProcess::NumbleBinary() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "numble";
}

std::optional<std::filesystem::path> ChildProcess::FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  // The first match wins and empty entries are skipped: "/a::/b" tries /a, then /b.
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const auto candidate = std::filesystem::path(dir) / program;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

}  // namespace numble::testing
