#pragma once
#include <chrono>
#include <cstdint>

// The balance lab's progress on standard error: a bar redrawn in place on a terminal; elsewhere (a log, a
// pipe) one line every ten per cent, so a captured log stays short.
class BalanceLabProgress {
 public:
  static constexpr int Width = 30;  // characters of the bar

  BalanceLabProgress(std::uint64_t total, bool terminal);
  void Show(std::uint64_t done);
  // Ends the bar's line.
  void End();

 private:
  std::uint64_t total;
  bool terminal;
  int lastTenth = -1;
  bool drawn = false;
  std::chrono::steady_clock::time_point started;
};
