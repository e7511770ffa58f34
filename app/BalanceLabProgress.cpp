/*
 * Turns a count of finished rounds into a share, an average speed since construction and an
 * estimate of the time left. On a terminal each call redraws one line; elsewhere a line is printed
 * only when the tenth changes.
 */
#include "app/BalanceLabProgress.h"

#include <cstdio>
#include <string>

BalanceLabProgress::BalanceLabProgress(std::uint64_t total, bool terminal)
    : total(total), terminal(terminal), started(std::chrono::steady_clock::now()) {}

void BalanceLabProgress::Show(std::uint64_t done) {
  const double share = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
  // The subtraction is unsigned, so done must not exceed total. With 200 of 1000 rounds done in 4
  // s, the rate is 50 and 800 / 50 gives 16 s left.
  const double left = rate > 0 ? static_cast<double>(total - done) / rate : 0.0;
  const auto line = [&] {
    std::fprintf(stderr, "%3.0f%% %llu/%llu rounds, %.0f a second, %.0f s left", 100 * share,
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total), rate, left);
  };
  if (terminal) {
    const int filled = static_cast<int>(share * Width);
    std::fprintf(stderr, "\r[%s%s] ", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(Width - filled), '.').c_str());
    line();
    std::fputs("\x1b[K", stderr);  // clear what a longer line left behind
    drawn = true;
  } else if (const int tenth = static_cast<int>(share * 10); tenth != lastTenth) {
    // Starting from -1, the first call prints even at 0 per cent.
    lastTenth = tenth;
    line();
    std::fputc('\n', stderr);
  }
  std::fflush(stderr);
}

void BalanceLabProgress::End() {
  // Only a drawn bar leaves its line open, and clearing drawn makes a second End harmless.
  if (drawn) std::fputc('\n', stderr);
  drawn = false;
}
