/*
 * Turns the argument list into one CommandLine value. Parse reads from left to right and stops at
 * the first argument it must refuse, then checks the combinations of flags. Those checks wait
 * until the end so that the order of the flags does not matter, and each runs only while error is
 * empty, so the first reason found is the one reported.
 */
#include "app/CommandLine.h"

#include <charconv>

#include "engine/render/RendererChoice.h"

namespace {

// Accepts only digits that fill the whole text and fit in 64 bits: "7" gives 7, while "", "-1",
// "+7" and "7x" give no value.
std::optional<std::uint64_t> ParseSeed(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

std::optional<engine::LogLevel> ParseLogLevel(const std::string& text) {
  if (text == "info") return engine::LogLevel::Info;
  if (text == "warning") return engine::LogLevel::Warning;
  if (text == "error") return engine::LogLevel::Error;
  return std::nullopt;
}

}  // namespace

const char* CommandLine::Usage() {
  return "usage: numble [--editor] [--headless [--wall-clock]] [--console | --script FILE] [--seed N]\n"
         "              [--data-dir DIR] [--assets DIR] [--autoplay] [--show-fps]\n"
         "              [--renderer auto|software|accelerated]\n"
         "              [--log-level info|warning|error]\n"
         "       numble [--headless --verify] --replay FILE [--speed 1|2|4]\n";
}

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size() && line.error.empty(); ++i) {
    const std::string& arg = args[i];
    // Flags with a value take the next argument.
    auto value = [&]() -> std::optional<std::string> {
      // At the last argument the index stays put, and the error set here ends the loop.
      if (i + 1 >= args.size()) {
        line.error = arg + " needs a value";
        return std::nullopt;
      }
      // Moving the index keeps the loop from reading the value as a flag. A value may itself begin
      // with dashes: "--script --console" names a file called --console.
      return args[++i];
    };
    if (arg == "--editor") {
      line.editor = true;
    } else if (arg == "--headless") {
      line.headless = true;
    } else if (arg == "--console") {
      line.console = true;
    } else if (arg == "--wall-clock") {
      line.wallClock = true;
    } else if (arg == "--autoplay") {
      line.autoplay = true;
    } else if (arg == "--show-fps") {
      line.showFps = true;
    } else if (arg == "--renderer") {
      if (auto v = value()) {
        line.renderer = *v;
        // The text is kept as given; the parse here only tests that the choice is known.
        if (!engine::RendererChoice::Parse(*v)) line.error = "--renderer needs auto, software or accelerated, not '" + *v + "'";
      }
    } else if (arg == "--log-level") {
      if (auto v = value()) {
        if (const auto level = ParseLogLevel(*v)) {
          line.logLevel = *level;
        } else {
          line.error = "--log-level needs info, warning or error, not '" + *v + "'";
        }
      }
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a later bad argument can leave both help and error set.
      line.help = true;
    } else if (arg == "--script") {
      if (auto v = value()) line.script = *v;
    } else if (arg == "--data-dir") {
      if (auto v = value()) line.dataDir = *v;
    } else if (arg == "--assets") {
      if (auto v = value()) line.assetsDir = *v;
    } else if (arg == "--replay") {
      if (auto v = value()) line.replay = *v;
    } else if (arg == "--verify") {
      line.verify = true;
    } else if (arg == "--speed") {
      if (auto v = value()) {
        if (*v == "1" || *v == "2" || *v == "4") {
          // stoi cannot throw here, as only the three accepted texts reach it.
          line.replaySpeed = static_cast<float>(std::stoi(*v));
        } else {
          line.error = "--speed needs 1, 2 or 4, not '" + *v + "'";
        }
      }
    } else if (arg == "--seed") {
      if (auto v = value()) {
        line.seed = ParseSeed(*v);
        // A seed never given is empty too; only the error marks a refused one.
        if (!line.seed) line.error = "--seed needs a whole number >= 0, not '" + *v + "'";
      }
    } else {
      line.error = "unknown argument '" + arg + "'";
    }
  }
  // An empty path stands for a flag not given, here and in the checks below, so --script with an
  // empty value does not clash with --console.
  if (line.error.empty() && line.console && !line.script.empty())
    line.error = "--console and --script exclude each other";
  if (line.error.empty() && line.verify && (line.replay.empty() || !line.headless))
    line.error = "--verify needs --headless and --replay FILE";
  // ReadsCommands covers both --console and --script, so one test refuses either beside a replay.
  if (line.error.empty() && !line.replay.empty() && (line.ReadsCommands() || line.autoplay))
    line.error = "--replay excludes --console, --script and --autoplay";
  return line;
}
