#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Reads lines from a file descriptor on a thread of its own, so a window keeps drawing while no command
// arrives. The descriptor is not closed (standard input) unless the reader opened it (a script file).
class LineReader {
 public:
  // `onArrival`, when given, is called on the reader's thread whenever lines or the input's end arrive.
  explicit LineReader(int fd, bool ownsFd = false, std::function<void()> onArrival = {});
  // Opens `path` for reading; nullopt when it cannot be opened.
  static std::optional<int> OpenFile(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, waiting for one when `wait`; nullopt when none is there (yet, or any more).
  std::optional<std::string> Next(bool wait);
  // True once the input ended and every line was taken.
  bool Ended();

 private:
  void ReadLoop();

  static constexpr int FallbackPollMilliseconds = 50;

  int fd;
  bool ownsFd;
  std::array<int, 2> wake;  // closing wake[1] wakes the thread
  std::mutex mutex;
  std::condition_variable arrived;
  const std::function<void()> onArrival;
  std::deque<std::string> lines;
  bool inputEnded = false;
  std::atomic<bool> stopping = false;
  std::thread reader;
};
