/*
 * Drives the real app through a sequence of actions and returns the actions done with the first
 * violation found. Explore and Replay differ only in where the next action comes from; Run does
 * the rest, launching the app in a fresh folder, then performing, observing and asking the referee
 * in turn, and settling the SDK at the end if nothing broke. A restart or a kill replaces the
 * session but keeps the work folder and the seed, so the new process finds what the old one
 * stored.
 */
#include "tests/app/MonkeySequenceRunner.h"

#include <signal.h>

#include <fstream>

#include "tests/app/MonkeyActionChooser.h"

namespace numble::testing {
namespace {

constexpr const char* StartPage = "NewvsUIsGamesStarts";
constexpr int SettleTries = 60;  // of a tenth of a second: purchases left pending verify after 3 s
constexpr const char* SettleStep = "sleep 100";

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// A refusal also carries an error but still counts as an answer. Only a missing or unreadable
// reply means that the app is gone.
bool Answered(const ConsoleSession::Json& reply) {
  const std::string error = reply.value("error", "");
  return !StartsWith(error, "no reply") && !StartsWith(error, "not JSON");
}

}  // namespace

MonkeySequenceRunner::MonkeySequenceRunner(Options options) : options(std::move(options)) {}

// The length counts chosen actions, not the gaps between them: a length of 2 gives action, gap,
// action. The lambda reads the session member at each call, as a restart may have replaced it.
MonkeySequenceRunner::Outcome MonkeySequenceRunner::Explore(std::uint64_t seed, int length) {
  MonkeyActionChooser chooser(seed, {options.accounts});
  int left = length;
  bool gap = false;
  return Run(seed, [&]() -> std::optional<std::string> {
    if (left == 0) return std::nullopt;
    gap = !gap;
    if (!gap) return chooser.Gap();
    --left;
    const Json tree = session->Send("tree");
    return chooser.Next(session->Send("state"), tree.value("objects", Json::array()));
  });
}

// Expects the list as an Outcome recorded it, gaps included. The seed must be the same too, since
// Launch passes it on to the app.
MonkeySequenceRunner::Outcome MonkeySequenceRunner::Replay(std::uint64_t seed, const std::vector<std::string>& actions) {
  std::size_t at = 0;
  return Run(seed, [&]() -> std::optional<std::string> {
    if (at == actions.size()) return std::nullopt;
    return actions[at++];
  });
}

MonkeySequenceRunner::Outcome MonkeySequenceRunner::Run(std::uint64_t seed, const NextAction& next) {
  appSeed = seed;
  work = std::make_unique<engine::testing::TempDir>();
  // Reset here and not in Launch: within a run the offset goes on across restarts, which relies on
  // session.err being added to and not begun anew.
  errorsRead = 0;
  if (!options.startData.empty()) std::filesystem::copy(options.startData, DataDir(), std::filesystem::copy_options::recursive);
  Outcome outcome;
  outcome.violation = Launch();
  const auto first = outcome.violation ? std::nullopt : Observe();
  if (!first) {
    if (!outcome.violation) outcome.violation = "the app stopped answering at its start";
    session.reset();
    return outcome;
  }
  MonkeyReferee referee(*first);
  while (!outcome.violation) {
    const auto action = next();
    if (!action) break;
    // Recorded before it is performed, so that an action that brings the app down is in the list
    // to replay.
    outcome.actions.push_back(*action);
    outcome.violation = Perform(*action);
    if (outcome.violation) break;
    const auto seen = Observe();
    outcome.violation = seen ? referee.Check(*action, *seen) : "the app stopped answering after " + *action;
  }
  if (!outcome.violation) outcome.violation = Settle(referee);
  // The data folder is thrown away: the app is killed, as a quit may wait seconds for a cloud upload that
  // builds its snapshot on the main thread. Quitting is checked where a sequence restarts the app.
  if (session) session->Signal(SIGKILL);
  session.reset();
  return outcome;
}

std::optional<std::string> MonkeySequenceRunner::Launch() {
  session = std::make_unique<ConsoleSession>(
      std::vector<std::string>{"--seed", std::to_string(appSeed % 100000), "--data-dir", DataDir().string(),
                               "--log-level", "warning"},
      work->Path());
  const Json reply = session->Send(std::string("autoplay until ") + StartPage + " 600000");
  if (!reply.value("reached", false)) return "the app did not reach its start page: " + reply.dump();
  return std::nullopt;
}

std::optional<std::string> MonkeySequenceRunner::Send(const std::string& command, bool* accepted) {
  const Json reply = session->Send(command);
  if (!Answered(reply)) return "the app stopped answering " + command + ": " + reply.value("error", "");
  if (accepted) *accepted = reply.value("ok", false);
  return std::nullopt;
}

std::optional<std::string> MonkeySequenceRunner::Perform(const std::string& action) {
  if (action == "restart") {
    const int code = session->Quit();
    session.reset();
    if (code != 0) return "the app ended with " + std::to_string(code) + " when asked to quit";
    // Read after the process has ended and before the next one starts, so these errors are blamed
    // on quitting and not on the launch.
    const std::string errors = NewErrorLines();
    if (!errors.empty()) return "an error was logged on the way out: " + errors.substr(0, errors.find('\n'));
    return Launch();
  }
  if (action == "kill") {
    // SIGKILL cannot be caught, so the app gets no chance to save and must come back from what is
    // already on disk.
    session->Signal(SIGKILL);
    session.reset();
    return Launch();
  }
  // A refused line (a button not there, covered or fading) is part of the game: the gesture goes on.
  for (const std::string& command : MonkeyActionChooser::Commands(action)) {
    if (auto broken = Send(command)) return broken;
  }
  return std::nullopt;
}

std::optional<MonkeyReferee::Observation> MonkeySequenceRunner::Observe() {
  MonkeyReferee::Observation seen;
  seen.state = session->Send("state");
  if (!seen.state.value("ok", false)) return std::nullopt;
  const Json idle = session->Send("idle 0");
  const Json save = session->Send("prefs SaveData");
  if (!Answered(idle) || !Answered(save)) return std::nullopt;
  seen.idle = idle.value("idle", false);
  seen.save = save["value"].is_string() ? Json::parse(save["value"].get<std::string>(), nullptr, false) : Json::object();
  // A save that does not parse is shown to the referee like one that is not there.
  if (seen.save.is_discarded()) seen.save = Json::object();
  seen.errors = NewErrorLines();
  seen.ledger = ledger.Read(DataDir());
  seen.keptAside = KeptAside();
  return seen;
}

std::map<std::string, std::uintmax_t> MonkeySequenceRunner::KeptAside() const {
  std::map<std::string, std::uintmax_t> kept;
  std::error_code error;
  // The error_code forms keep a missing folder or a failed step from throwing; the walk ends and
  // what was found so far is returned.
  for (auto it = std::filesystem::recursive_directory_iterator(DataDir(), error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.find(".damaged-") != std::string::npos) kept[it->path().string()] = it->file_size(error);
  }
  return kept;
}

// Lets the local SDK finish what it started, then signs every account that is owed a grant in again: each
// must receive what it is owed.
std::optional<std::string> MonkeySequenceRunner::Settle(MonkeyReferee& referee) {
  if (auto broken = SettleAccount(referee)) return broken;
  const auto seen = Observe();
  if (!seen) return "the app stopped answering while the SDK settled";
  for (const std::string& account : referee.AccountsOwed(*seen)) {
    if (auto broken = SignInAgain(referee, account)) return broken;
    if (auto broken = SettleAccount(referee)) return broken;
  }
  return std::nullopt;
}

std::optional<std::string> MonkeySequenceRunner::SignInAgain(MonkeyReferee& referee, const std::string& account) {
  const std::string command = "sdk account " + account;
  bool asked = false;  // refused while a logout rebuild replaces the library, so asked again until taken
  for (int i = 0; i < SettleTries; ++i) {
    if (!asked) {
      if (auto broken = Send(command, &asked)) return broken;
    }
    if (auto broken = Send(SettleStep)) return broken;
    const auto seen = Observe();
    if (!seen) return "the app stopped answering after " + command;
    if (auto broken = referee.Check(SettleStep, *seen)) return broken;
    // The save can name the account while its game has not started yet, so the start state is
    // required as well.
    if (MonkeyReferee::Owner(*seen) == account && seen->state["state"] == "Start") return std::nullopt;
  }
  return "account " + account + " never signed in again";
}

// Lets the local SDK finish what it started (orders left pending verify later), then requires every grant
// of the signed-in account to have reached it.
std::optional<std::string> MonkeySequenceRunner::SettleAccount(MonkeyReferee& referee) {
  for (int i = 0;; ++i) {
    const auto seen = Observe();
    if (!seen) return "the app stopped answering while the SDK settled";
    // Check comes first because it records the grants that have arrived; CheckAllGranted only
    // reads that record.
    if (auto broken = referee.Check(SettleStep, *seen)) return broken;
    const auto owed = referee.CheckAllGranted(*seen);
    if (!owed && session->Send("sdk state").value("openOrders", 0) == 0) return std::nullopt;
    // Tested after the observation, so the last of the 60 sleeps is still looked at. A grant still
    // owed is reported in preference to open orders.
    if (i == SettleTries) return owed ? owed : "orders were still open after the SDK had settled";
    if (auto broken = Send(SettleStep)) return broken;
  }
}

std::string MonkeySequenceRunner::NewErrorLines() {
  std::ifstream in(work->Path() / "session.err");
  in.seekg(static_cast<std::streamoff>(errorsRead));
  std::string errors;
  // A last line without its newline sets eof and is left out without moving the offset, so the
  // next call reads it whole. Each line taken moves the offset by its length plus one for the
  // newline.
  for (std::string line; std::getline(in, line) && !in.eof();) {  // whole lines only
    errorsRead += line.size() + 1;
    if (line.find(" ERROR ") != std::string::npos) errors += line + "\n";
  }
  return errors;
}

}  // namespace numble::testing
