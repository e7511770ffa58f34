/*
 * Runs the balance lab from parsed arguments to written results. Main prints the help or an error,
 * or passes the line to Simulate, which loads the levels, opens the outputs and starts the run.
 * Each round goes through the tallies and then to the rounds output, and the summary is committed
 * only when the run finished and no write failed. The stopRun flag is how the interrupt handler
 * and the round callback ask the run to end early.
 */
#include "app/BalanceLabCommand.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>

#include "app/BalanceLabProgress.h"
#include "engine/core/Engine.h"
#include "engine/platform/Resources.h"
#include "game/core/NewGamesBalancesOutputs.h"
#include "game/core/NewGamesBalancesTallies.h"
#include "game/core/NewLevelsDatasProvider.h"

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// Atomic because a signal handler can set it while the lab's threads are reading it.
std::atomic<bool> stopRun{false};  // raised by Ctrl-C, or when a row could not be written

// Every flag of the lab's line but --help takes a value.
constexpr std::string_view ValueFlags[] = {"--simulate", "--bot",     "--fill",    "--seed",
                                           "--max-moves", "--threads", "--out", "--assets"};

// Only sets the flag, since very little is allowed inside a signal handler; messages and cleanup
// are left to Simulate once the run returns.
extern "C" void OnInterrupt(int) { stopRun = true; }

// Reads the whole text as a number from least to most, both included. from_chars skips no blanks
// and accepts no plus sign, and the end test refuses leftovers, so "12x", " 12" and "" give no
// value. A number too large for T sets the error code and is refused as well.
template <typename T>
std::optional<T> Whole(const std::string& text, T least, T most) {
  T value{};
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end || value < least || value > most) return std::nullopt;
  return value;
}

std::shared_ptr<const NewLevelsDatasTable> LoadLevels(const std::filesystem::path& assetsDir) {
  engine::EngineOptions options;
  options.assetsDir = assetsDir;
  options.sourceAssetsDir = NUMBLE_SOURCE_ASSETS;
  const auto root = engine::Engine::ResolveAssetsDir(options);
  if (root.empty()) return nullptr;
  // The resource root is set before LoadAll is called, so the table comes from the chosen assets
  // folder.
  engine::Resources::SetRoot(root / "Resources");
  return NewLevelsDatasProvider::LoadAll();
}

// The thread count is left out here; Simulate reports it under "run" with the timing.
Json SettingsJson(const NewGamesBalancesLabs::Plan& plan) {
  const auto& s = plan.settings;
  return Json{{"bot", NewGamesBots::Name(s.bot)},  {"fill", s.fill ? "always" : "never"}, {"seed", plan.seed},
              {"rounds", plan.rounds},             {"moveCap", s.moveCap},                {"startTokens", s.startTokens}};
}

}  // namespace

bool BalanceLabCommand::Wanted(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--simulate") != args.end();
}

const char* BalanceLabCommand::Usage() {
  return "usage: numble --simulate N [--bot greedy|random|cautious] [--fill always|never] [--seed S]\n"
         "              [--out DIR] [--max-moves M] [--threads T] [--assets DIR]\n";
}

// Walks the arguments once and stops at the first error. A flag given twice keeps its last value,
// and flags not given keep the plan's defaults, except that threads starts from the number of
// available cores.
BalanceLabCommand::Line BalanceLabCommand::Parse(const std::vector<std::string>& args) {
  Line line;
  line.plan.threads = NewGamesBalancesLabs::AvailableCores();
  bool counted = false;
  for (std::size_t i = 0; i < args.size() && line.error.empty(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      line.help = true;
      continue;
    }
    // Tested before the value is looked for, so an unknown last argument is reported as unknown
    // and not as lacking a value.
    if (std::find(std::begin(ValueFlags), std::end(ValueFlags), arg) == std::end(ValueFlags)) {
      line.error = "unknown argument '" + arg + "'";
      break;
    }
    if (i + 1 >= args.size()) {
      line.error = arg + " needs a value";
      break;
    }
    // The next argument is taken whatever it looks like: "--out --seed" names a folder called
    // --seed.
    const std::string& v = args[++i];
    auto refuse = [&](const std::string& wants) { line.error = arg + " needs " + wants + ", not '" + v + "'"; };
    // Stores a parsed value, or records the refusal and leaves the field as it was.
    auto take = [&](const auto& parsed, auto& field, const std::string& wants) {
      if (parsed) {
        field = *parsed;
      } else {
        refuse(wants);
      }
    };
    auto& settings = line.plan.settings;
    if (arg == "--simulate") {
      take(Whole<std::uint64_t>(v, 1, MaxRounds), line.plan.rounds, "a number of rounds from 1 to 1000000000");
      counted = true;
    } else if (arg == "--bot") {
      take(NewGamesBots::Parse(v), settings.bot, "greedy, random or cautious");
    } else if (arg == "--fill") {
      // An optional holding false differs from an empty one, which lets take accept "never" and
      // still refuse other words.
      const std::optional<bool> fill = v == "always" ? std::optional(true) : v == "never" ? std::optional(false) : std::nullopt;
      take(fill, settings.fill, "always or never");
    } else if (arg == "--seed") {
      take(Whole<std::uint64_t>(v, 0, UINT64_MAX), line.plan.seed, "a whole number >= 0");
    } else if (arg == "--max-moves") {
      take(Whole<int>(v, 1, MaxMoveCap), settings.moveCap, "a number of drops from 1 to 1000000");
    } else if (arg == "--threads") {
      take(Whole<int>(v, 1, 1024), line.plan.threads, "a number of threads from 1 to 1024");
    } else if (arg == "--out") {
      if (v.empty()) refuse("a folder");
      line.out = v;
    } else if (arg == "--assets") {
      line.assetsDir = v;
    }
  }
  // Only a help request may do without --simulate; an error found earlier is kept.
  if (line.error.empty() && !counted && !line.help) line.error = "--simulate needs a number of rounds";
  return line;
}

int BalanceLabCommand::Main(const std::vector<std::string>& args) {
  const Line line = Parse(args);
  // Help is tested before the error, so "--help --bogus" prints the usage and returns 0, while
  // "--bogus --help" stops parsing at the first argument and returns 2.
  if (line.help) {
    std::fputs(Usage(), stdout);
    return 0;
  }
  if (!line.error.empty()) {
    std::cerr << "numble: " << line.error << "\n" << Usage();
    return 2;
  }
  return Simulate(line);
}

int BalanceLabCommand::Simulate(const Line& line) {
  auto levels = LoadLevels(line.assetsDir);
  if (!levels) {
    std::cerr << "numble: the level table could not be loaded (see the reason above)\n";
    return 1;
  }
  std::string error;
  // Opened before the run, so a failure here costs no simulated rounds.
  auto outputs = NewGamesBalancesOutputs::Open(line.out, error);
  if (!outputs) {
    std::cerr << "numble: " << error << "\n";
    return 1;
  }
  NewGamesBalancesTallies tallies(std::move(levels));
  BalanceLabProgress bar(line.plan.rounds, ::isatty(STDERR_FILENO) == 1);
  bool writing = true;
  // Reset before the handler is installed; the other way round, an early Ctrl-C could be wiped
  // out.
  stopRun = false;
  const auto previous = std::signal(SIGINT, OnInterrupt);
  const auto started = Clock::now();
  const bool finished = NewGamesBalancesLabs::Run(
      line.plan,
      [&](std::uint64_t index, NewGamesBalancesLabs::Round&& round) {
        // The tally comes first because its result is part of the row written next.
        const auto career = tallies.Add(round);
        // After one failed write no further row is tried, though rounds that still arrive are
        // tallied.
        if (writing && !outputs->WriteRound(index, round, career)) {
          writing = false;
          stopRun = true;  // nothing more can be kept
        }
      },
      [&](std::uint64_t done) { bar.Show(done); }, stopRun);
  // Puts the former handler back as soon as the run ends, so Ctrl-C no longer goes to stopRun
  // during the commit.
  std::signal(SIGINT, previous);
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  bar.End();
  // Must come before the test of finished: a failed write also raises stopRun and would otherwise
  // be reported as an interrupt.
  if (!writing) {
    std::cerr << "numble: writing " << (line.out / NewGamesBalancesOutputs::RoundsFile).string()
              << " failed; nothing was kept\n";
    return 1;
  }
  if (!finished) {
    std::cerr << "numble: stopped after " << tallies.Rounds() << " of " << line.plan.rounds
              << " rounds; nothing was kept\n";
    // 128 plus 2, the number of SIGINT, as shells report a program ended by Ctrl-C.
    return 130;
  }
  Json summary{{"settings", SettingsJson(line.plan)}};
  summary.update(tallies.Summary());
  const double rate = seconds > 0 ? static_cast<double>(line.plan.rounds) / seconds : 0.0;
  summary["run"] = Json{{"threads", line.plan.threads}, {"seconds", seconds}, {"roundsPerSecond", rate}};
  if (!outputs->Commit(summary, error)) {
    std::cerr << "numble: " << error << "\n";
    return 1;
  }
  std::printf("numble: %llu rounds in %.1f s (%.0f rounds a second on %d threads): %s, %s\n",
              static_cast<unsigned long long>(line.plan.rounds), seconds, rate, line.plan.threads,
              (line.out / NewGamesBalancesOutputs::RoundsFile).c_str(), (line.out / NewGamesBalancesOutputs::SummaryFile).c_str());
  return 0;
}
