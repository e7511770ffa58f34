#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/NewGamesBalancesLabs.h"

// numble --simulate N: the balance lab on the command line. Plays N rounds on all the cores the process may
// use, with a progress bar on a terminal, and writes rounds.csv and summary.json into the output folder.
// Exit codes: 0 done, 1 the level table or the output could not be read or written, 2 a bad command line,
// 130 stopped by an interrupt (the folder is left as it was).
class BalanceLabCommand {
 public:
  struct Line {
    NewGamesBalancesLabs::Plan plan;
    std::filesystem::path out = "balance-lab";
    std::filesystem::path assetsDir;  // empty: the game's own
    bool help = false;
    std::string error;                // set when the line was refused
  };

  static constexpr std::uint64_t MaxRounds = 1'000'000'000;
  static constexpr int MaxMoveCap = 1'000'000;

  // Whether the line asks for the lab (it holds --simulate).
  static bool Wanted(const std::vector<std::string>& args);
  static Line Parse(const std::vector<std::string>& args);
  static const char* Usage();
  static int Main(const std::vector<std::string>& args);

 private:
  static int Simulate(const Line& line);
};
