#include "app/LineReader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

// A pipe whose read end wakes the reader thread when the write end is written or closed.
std::array<int, 2> WakePipe() {
  std::array<int, 2> ends{-1, -1};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) ends = {-1, -1};
  return ends;
}

}  // namespace

LineReader::LineReader(int inputFd, bool owns, std::function<void()> onArrival)
    : fd(inputFd), ownsFd(owns), wake(WakePipe()), onArrival(std::move(onArrival)), reader([this] { ReadLoop(); }) {}

std::optional<int> LineReader::OpenFile(const std::string& path) {
  const int opened = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (opened < 0) return std::nullopt;
  return opened;
}

LineReader::~LineReader() {
  stopping = true;
  // Closing the write end wakes the thread at once: quitting does not wait for input that will not come.
  if (wake[1] >= 0) close(wake[1]);
  reader.join();
  if (wake[0] >= 0) close(wake[0]);
  if (ownsFd) close(fd);
}

void LineReader::ReadLoop() {
  std::string partial;
  char buffer[4096];
  while (!stopping) {
    // Without a wake pipe (none could be made) the thread looks at `stopping` now and then instead.
    pollfd watched[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
    const int ready = poll(watched, wake[0] >= 0 ? 2 : 1, wake[0] >= 0 ? -1 : FallbackPollMilliseconds);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0 || stopping) continue;
    if (ready > 0 && watched[0].revents == 0) continue;
    const ssize_t got = ready < 0 ? -1 : read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    std::lock_guard lock(mutex);
    if (got <= 0) {
      // The last line may lack its newline.
      if (!partial.empty()) lines.push_back(std::move(partial));
      inputEnded = true;
      arrived.notify_all();
      if (onArrival) onArrival();
      return;
    }
    partial.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t newline; (newline = partial.find('\n')) != std::string::npos;) {
      lines.push_back(partial.substr(0, newline));
      partial.erase(0, newline + 1);
    }
    arrived.notify_all();
    if (onArrival) onArrival();
  }
}

std::optional<std::string> LineReader::Next(bool wait) {
  std::unique_lock lock(mutex);
  if (wait) arrived.wait(lock, [this] { return !lines.empty() || inputEnded; });
  if (lines.empty()) return std::nullopt;
  std::string line = std::move(lines.front());
  lines.pop_front();
  return line;
}

bool LineReader::Ended() {
  std::lock_guard lock(mutex);
  return inputEnded && lines.empty();
}
