#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

// The numble command line. Parse never exits: a bad line gives an error text for main to print.
class CommandLine {
 public:
  bool editor = false;
  bool headless = false;
  bool console = false;           // commands from standard input
  bool wallClock = false;         // headless on the real clock instead of the fixed one
  bool help = false;
  bool autoplay = false;          // the bot plays the game through pointer input
  bool showFps = false;           // frame counter overlay
  std::string renderer;           // --renderer auto|software|accelerated; empty: as NUMBLE_RENDERER says
  engine::LogLevel logLevel = engine::LogLevel::Warning;  // lowest level printed to standard error; the file keeps all
  std::filesystem::path script;   // commands from this file instead
  std::optional<std::uint64_t> seed;
  std::filesystem::path dataDir;  // empty: the per-user default
  std::filesystem::path assetsDir;
  std::filesystem::path replay;   // --replay FILE: plays that recorded round back
  bool verify = false;            // --verify (headless): re-simulates the replay and exits 0 when it matches
  float replaySpeed = 1;          // --speed 1|2|4 of a replay in the window
  std::string error;              // set when the line was refused

  static CommandLine Parse(const std::vector<std::string>& args);
  static const char* Usage();
  bool ReadsCommands() const { return console || !script.empty(); }
};
