/*
 * Judges after each action whether what the app shows, stores and logs can follow from what was
 * seen before. The constructor takes the first observation as the baseline; Check then compares
 * each new one with the remembered save, the kept-aside files and a record per account of balance,
 * revives, progress and grants received. It returns the text of the first broken rule, or nothing,
 * and updates the memory as it goes, so observations must arrive in order, one per action.
 * AccountsOwed and CheckAllGranted read that memory at the end to find grants that never arrived.
 */
#include "tests/app/MonkeyReferee.h"

#include <algorithm>

namespace numble::testing {
namespace {

using Json = MonkeyReferee::Json;

constexpr int NewPlayerDiamonds = 200;
constexpr int RevivesPerRound = 2;
constexpr int HammerPrice = 100;
constexpr int RainbowPrice = 200;
constexpr int FirstRevivePrice = 150;
constexpr int SecondRevivePrice = 250;
constexpr int MaxPendingSearched = 10;  // owed grants tried in combination when explaining a balance change
constexpr const char* RevivePage = "NewvsUIsGamesResurrections";

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool Shows(const Json& state, const char* page) {
  const Json& pages = state["pages"];
  return std::find(pages.begin(), pages.end(), Json(page)) != pages.end();
}

// Gives the fallback when the object is null or not an object, when the key is missing, or when
// its value is not an integer, so callers can pass a save that does not exist yet.
int IntOr(const Json& object, const char* key, int fallback) {
  return object.is_object() && object.contains(key) && object[key].is_number_integer() ? object[key].get<int>()
                                                                                       : fallback;
}

bool IsRestart(const std::string& action) { return action == "restart" || action == "kill"; }

// Actions that change a round in play (a move, a tool, a refill, a revive or its refusal, a new round).
bool Moves(const std::string& action) {
  for (const char* head : {"drop ", "tap ", "autoplay"}) {
    if (StartsWith(action, head)) return true;
  }
  // Searched anywhere in the text, so both "click PATH" and "twice PATH N" match. "BuyRes" covers
  // the first and the second revive button.
  for (const char* button : {"Button_FillUp", "BuyRes", "Button_Close", "Button_Continue", "Button_Reset"}) {
    if (Contains(action, button)) return true;
  }
  return false;
}

// What one action may take from the balance: at most one of these (0 is always possible).
std::vector<int> Spends(const std::string& action) {
  // A tap lands on a cell, or on a revive button when the offer covers the board.
  if (StartsWith(action, "tap ")) return {HammerPrice, FirstRevivePrice, RainbowPrice, SecondRevivePrice};
  // These two can bring diamonds through the ledger's grants, but may take none.
  if (StartsWith(action, "redeem ") || StartsWith(action, "buy ")) return {};
  // One price even for a "twice" action: a double press that was charged two times finds no
  // explanation in CheckBalance.
  if (Contains(action, "Button_FirstBuyRes")) return {FirstRevivePrice};
  if (Contains(action, "Button_SecondBuyRes")) return {SecondRevivePrice};
  // The bot pays the revive offers it meets on its way.
  if (StartsWith(action, "autoplay")) return {FirstRevivePrice, SecondRevivePrice, FirstRevivePrice + SecondRevivePrice};
  return {};
}

// Board diamonds one action may collect (+1 each): a move's chain or a tool takes at most one, a diamond
// in flight when the action began may land in it.
int MaxBoardDiamonds(const std::string& action) {
  // Must come before the general autoplay test. The count starts at character 15 and stoi stops at
  // the space after it: "autoplay moves 3 800" allows 2 + 2 * 3 = 8.
  if (StartsWith(action, "autoplay moves ")) return 2 + 2 * std::stoi(action.substr(15));
  if (StartsWith(action, "autoplay")) return 40;
  return 2;
}

// Reads the number of revives from the amount: 400 is both, 150 or 250 is one. The hammer's 100
// and the rainbow's 200 count as none.
int RevivesPaid(int spent) {
  if (spent == FirstRevivePrice + SecondRevivePrice) return 2;
  return spent == FirstRevivePrice || spent == SecondRevivePrice ? 1 : 0;
}

// Diamond markers as [column, line] pairs, from the state's marker or the stored list.
Json ShownDiamonds(const Json& state) {
  // The state has room for one marker while the save holds a list, so both are brought to the same
  // array form and can be compared directly. No marker gives an empty array, equal to an empty or
  // missing stored list.
  Json cells = Json::array();
  if (state["diamond"].is_array()) cells.push_back(state["diamond"]);
  return cells;
}

Json StoredDiamonds(const Json& save) {
  Json cells = Json::array();
  if (!save.contains("DiamondList") || !save["DiamondList"].is_array()) return cells;
  for (const Json& cell : save["DiamondList"]) {
    // An entry without an index keeps its place as -1, so it shows up as a difference instead of
    // being dropped.
    cells.push_back(Json::array({IntOr(cell, "DiamondColumnIndex", -1), IntOr(cell, "DiamondLineIndex", -1)}));
  }
  return cells;
}

}  // namespace

// Grants already in the ledger for the current owner are taken as part of the starting balance.
// Those of other accounts stay owed until a balance change explains them.
MonkeyReferee::MonkeyReferee(const Observation& first) {
  lastOwner = Owner(first);
  Account& account = accounts[lastOwner];
  account.balance = IntOr(first.save, "PlayerToken", NewPlayerDiamonds);
  account.revivesLeft = IntOr(first.save, "PlayerRevive", RevivesPerRound);
  for (const SdkLedger::Grant& grant : first.ledger) {
    if (grant.account == lastOwner) account.granted.insert(grant.key);
  }
  account.progress = Progress(first.save);
  lastSave = first.save;
  gameWasUp = first.state.value("state", "None") != "None";
  keptAside = first.keptAside;
}

// Missing values read as level 1, experience 0 and score 0, so a save that loses these keys later
// looks like a fall in progress.
MonkeyReferee::Json MonkeyReferee::Progress(const Json& save) {
  return Json::array({IntOr(save, "PlayerLevel", 1), IntOr(save, "PlayerExp", 0), IntOr(save, "PlayerScore", 0)});
}

// No save, no id or an id that is not a string gives the empty string, which then serves as the
// key of a player without an account.
std::string MonkeyReferee::Owner(const Observation& seen) {
  const Json& id = seen.save.is_object() ? seen.save.value("SdkAccountId", Json()) : Json();
  return id.is_string() ? id.get<std::string>() : "";
}

// An account met for the first time starts at the new player's 200, not at its stored balance, so
// that CheckBalance has to explain the difference: a stored 700 needs an owed grant of 500.
// Revives and progress have no such source and are taken from the save.
MonkeyReferee::Account& MonkeyReferee::AccountOf(const Observation& seen) {
  const std::string owner = Owner(seen);
  const auto known = accounts.find(owner);
  if (known != accounts.end()) return known->second;
  Account& fresh = accounts[owner];
  fresh.balance = NewPlayerDiamonds;
  fresh.revivesLeft = IntOr(seen.save, "PlayerRevive", RevivesPerRound);
  fresh.progress = Progress(seen.save);
  return fresh;
}

std::string MonkeyReferee::Round::Text() const {
  return "board " + board.dump() + " hand " + hand.dump() + " score " + score.dump() + " diamonds " + diamonds.dump();
}

// A round exists when HaveGame is 1 and a board is stored. The HaveGame test comes first because
// it also turns away a save that is not an object. A missing hand reads as empty and a missing
// score as 0.
std::optional<MonkeyReferee::Round> MonkeyReferee::StoredRound(const Json& save) {
  if (IntOr(save, "HaveGame", 0) != 1 || !save.contains("MergeNumberList")) return std::nullopt;
  return Round{save["MergeNumberList"], save.value("CardNumberList", Json::array()), save.value("GameScore", Json(0)),
               StoredDiamonds(save)};
}

// The page, log and kept-aside rules come first because they need no account. A broken rule
// returns at once, which leaves the later parts of the memory as they were before this action.
std::optional<std::string> MonkeyReferee::Check(const std::string& action, const Observation& after) {
  if (auto broken = CheckPages(after.state, after.idle)) return broken;
  if (auto broken = CheckLog(after)) return broken;
  if (auto broken = CheckKeptAside(after)) return broken;
  if (Owner(after) != lastOwner) {
    // The action may have changed the balance of the account just left, whose save can no longer
    // be read. It is kept so that CheckBalance can allow for its spends and diamonds when that
    // account comes back.
    if (const auto left = accounts.find(lastOwner); left != accounts.end()) left->second.unseenAction = action;
    lastOwner = Owner(after);
    resumeExpected.reset();  // another account's game, or none
  } else if (IsRestart(action) && gameWasUp) {
    const auto before = StoredRound(lastSave);
    const auto now = StoredRound(after.save);
    // A restart must leave the stored round as it was; having none before and none after also
    // counts as equal.
    if (before != now) {
      return "the restart changed the stored game: before " + (before ? before->Text() : "none") + ", after " +
             (now ? now->Text() : "none");
    }
    // Held until CheckRest meets a resting game. A second restart before the game is up again
    // skips this branch, so the expectation survives it.
    resumeExpected = before;
  } else if (Moves(action)) {
    resumeExpected.reset();  // the round goes on from here: the next rest is no longer the resumed one
  }
  // Recorded before the early return below, so the next restart is compared with this save even
  // when it holds no balance.
  lastSave = after.save;
  gameWasUp = after.state.value("state", "None") != "None";
  if (!after.save.is_object() || !after.save.contains("PlayerToken")) return std::nullopt;
  Account& account = AccountOf(after);
  int spent = 0;
  // Has to run before CheckRevives, which needs the spend found here.
  if (auto broken = CheckBalance(action, after, account, spent)) return broken;
  if (auto broken = CheckRevives(action, after, account, spent)) return broken;
  if (auto broken = CheckProgress(after, account)) return broken;
  return CheckRest(after);
}

std::optional<std::string> MonkeyReferee::CheckPages(const Json& state, bool idle) {
  // A page that closes stays drawn while it fades out, and the next page fades in over it: the stack is
  // judged once the fades have run.
  if (!idle) return std::nullopt;
  const std::string gameState = state.value("state", "");
  // Both states count as a round because the results appear in "Over", while the revive offer is
  // held to "Run" by the next line.
  const bool inRound = gameState == "Run" || gameState == "Over";
  if (Shows(state, RevivePage) && gameState != "Run") return "the revive offer shows in state " + gameState;
  for (const char* page : {RevivePage, "NewvsUIsGamesResults", "NewvUIsGamesNewsRecords"}) {
    if (!Shows(state, page)) continue;
    if (!inRound) return std::string(page) + " shows in state " + gameState;
    if (Shows(state, "NewvsUIsGamesStarts")) return std::string(page) + " shows over the start page";
  }
  int bases = 0;
  for (const char* page : {"NewvsUIsGamesStarts", "NewvsUIsGamesRuns", "NewvsUIsGamesSettings"}) bases += Shows(state, page);
  if (bases > 1) return "two full-screen pages show at once: " + state["pages"].dump();
  for (const char* page : {"NewvUIsGamesMasks", "NewvUIsGamesCourses"}) {
    if (Shows(state, page) && !Shows(state, "NewvsUIsGamesRuns")) return std::string(page) + " shows without the game";
  }
  return std::nullopt;
}

// Looks for owed grants, one spend and a number of board diamonds that together make up the change
// in the stored balance. On success it marks those grants as received, stores the new balance and
// hands the spend back through `spent`; on failure the account stays as it was.
std::optional<std::string> MonkeyReferee::CheckBalance(const std::string& action, const Observation& after,
                                                       Account& account, int& spent) {
  const int stored = after.save["PlayerToken"].get<int>();
  // While a sign-in rebuilds the game nothing shows a balance (no page, no game data loaded).
  const bool shown = after.state["state"] != "None" && !after.state["pages"].empty();
  // Compared when idle, since the display and the save may differ for a moment while something is
  // still running.
  if (after.idle && shown && after.state["tokens"] != stored) {
    return "the balance shows " + after.state["tokens"].dump() + " but \"PlayerToken\" is " + std::to_string(stored);
  }
  const std::string owner = Owner(after);
  std::vector<const SdkLedger::Grant*> owed;
  for (const SdkLedger::Grant& grant : after.ledger) {
    // At most ten owed grants are searched, which bounds the loop below to 1024 combinations.
    // Further ones stay owed and can be considered in a later check.
    if (grant.account == owner && !account.granted.contains(grant.key) && owed.size() < MaxPendingSearched) {
      owed.push_back(&grant);
    }
  }
  std::vector<int> spends = Spends(action);
  const std::vector<int> unseen = Spends(account.unseenAction);
  spends.insert(spends.end(), unseen.begin(), unseen.end());
  // Zero goes first, so an explanation without a spend wins over one with a spend for the same set
  // of grants.
  spends.insert(spends.begin(), 0);
  const int change = stored - account.balance;
  const int maxDiamonds =
      MaxBoardDiamonds(action) + (account.unseenAction.empty() ? 0 : MaxBoardDiamonds(account.unseenAction));
  // The explanation with the fewest grants: owed grants taken together, one spend, a few board diamonds.
  std::optional<unsigned> best;
  // Each bit of the mask picks one owed grant. Going from 200 to 600 after a tap with a grant of
  // 500 owed is a change of 400: without the grant no spend fits, with it a spend of 100 leaves
  // 400 - 500 + 100 = 0 diamonds, so the grant and the hammer explain it.
  for (unsigned mask = 0; mask < (1u << owed.size()); ++mask) {
    // Fewer grants win, so a grant is not marked as received when the change can be explained
    // without it. That keeps a missing grant visible to CheckAllGranted.
    if (best && __builtin_popcount(mask) >= __builtin_popcount(*best)) continue;
    int granted = 0;
    for (std::size_t i = 0; i < owed.size(); ++i) granted += (mask >> i & 1u) ? owed[i]->diamonds : 0;
    for (const int spend : spends) {
      const int diamonds = change - granted + spend;
      if (diamonds < 0 || diamonds > maxDiamonds) continue;
      best = mask;
      spent = spend;
      break;
    }
  }
  if (!best) {
    std::string owedText;
    for (const auto* grant : owed) owedText += " " + std::to_string(grant->diamonds);
    return "the balance went from " + std::to_string(account.balance) + " to " + std::to_string(stored) +
           ", which no spend of this action, up to " + std::to_string(maxDiamonds) + " board diamonds and the grants " +
           "owed (" + (owedText.empty() ? " none" : owedText) + " ) explain (account " + owner + ")";
  }
  for (std::size_t i = 0; i < owed.size(); ++i) {
    if (*best >> i & 1u) account.granted.insert(owed[i]->key);
  }
  account.balance = stored;
  // Its effect is now part of the stored balance. Kept longer, it would excuse the same spend a
  // second time.
  account.unseenAction.clear();
  return std::nullopt;
}

std::optional<std::string> MonkeyReferee::CheckRevives(const std::string& action, const Observation& after,
                                                       Account& account, int spent) {
  // A missing key reads as the earlier count, so it passes as no change.
  const int left = IntOr(after.save, "PlayerRevive", account.revivesLeft);
  const int before = account.revivesLeft;
  account.revivesLeft = left;
  if (left < 0 || left > RevivesPerRound) return "\"PlayerRevive\" is " + std::to_string(left);
  if (left > before) {
    // Only a new round gives the revives back.
    return left == RevivesPerRound ? std::nullopt
                                   : std::optional<std::string>("\"PlayerRevive\" rose from " + std::to_string(before) +
                                                                " to " + std::to_string(left));
  }
  if (StartsWith(action, "autoplay")) return std::nullopt;  // the bot may also begin new rounds on its way
  const int paid = RevivesPaid(spent);
  // Works both ways: a revive used without payment fails, and so does a payment that used none.
  if (before - left != paid) {
    return "\"PlayerRevive\" fell from " + std::to_string(before) + " to " + std::to_string(left) + " with " +
           std::to_string(paid) + " revive(s) paid (" + std::to_string(spent) + " diamonds)";
  }
  // The price depends on the count before the action: 150 with two left, 250 with one. Falling
  // from 2 to 1 for 250 passes the count test above and fails here.
  if (paid == 1 && spent != (before == RevivesPerRound ? FirstRevivePrice : SecondRevivePrice)) {
    return "a revive with " + std::to_string(before) + " left cost " + std::to_string(spent);
  }
  return std::nullopt;
}

std::optional<std::string> MonkeyReferee::CheckRest(const Observation& after) {
  const Json& state = after.state;
  // Outside a rest the save may lag behind the board, and the tutorial's board is left out as
  // well. The checks below apply once the app is idle, the round accepts drags and there are cards
  // in the hand.
  const bool resting = after.idle && state["state"] == "Run" && state["isDrag"] == true && state["isFinish"] == false &&
                       state["board"].is_array() && !state["hand"].empty() && !Shows(state, "NewvUIsGamesCourses");
  if (!resting) return std::nullopt;
  const Round shown{state["board"], state["hand"], state["score"], ShownDiamonds(state)};
  const auto stored = StoredRound(after.save);
  if (!stored) return "a game rests in play but none is stored";
  // The shown round is compared with the save first, so the resume check that follows speaks for
  // both.
  if (*stored != shown) {
    return "the stored game differs from the shown one: stored " + stored->Text() + ", shown " + shown.Text();
  }
  if (resumeExpected && *resumeExpected != shown) {
    return "after the restart the game resumed as " + shown.Text() + ", not as stored before it: " +
           resumeExpected->Text();
  }
  // The first rest after a restart settles the expectation; later rests belong to a round that may
  // have moved on.
  resumeExpected.reset();
  return std::nullopt;
}

std::optional<std::string> MonkeyReferee::CheckProgress(const Observation& after, Account& account) {
  const Json now = Progress(after.save);
  // Pairs compare by level first, so going from level 2 with 90 experience to level 3 with 5 is a
  // gain. The best score is judged separately.
  const auto level = [](const Json& p) { return std::make_pair(p[0].get<int>(), p[1].get<int>()); };
  const bool fell = now[2].get<int>() < account.progress[2].get<int>() || level(now) < level(account.progress);
  if (fell) {
    return "progress (level, experience, best) fell from " + account.progress.dump() + " to " + now.dump() +
           " (account " + Owner(after) + ")";
  }
  account.progress = now;
  return std::nullopt;
}

// Files may be added or grow, but a known one may not vanish or shrink. The new sizes replace the
// old ones, so growth becomes the next lower limit.
std::optional<std::string> MonkeyReferee::CheckKeptAside(const Observation& after) {
  for (const auto& [path, size] : keptAside) {
    const auto kept = after.keptAside.find(path);
    if (kept == after.keptAside.end()) return "a kept-aside file was deleted: " + path;
    if (kept->second < size) return "a kept-aside file shrank: " + path;
  }
  keptAside = after.keptAside;
  return std::nullopt;
}

std::optional<std::string> MonkeyReferee::CheckLog(const Observation& after) {
  if (after.errors.empty()) return std::nullopt;
  // Quotes the first line of the errors; without a line break, find gives npos and substr takes
  // the whole text.
  return "an error was logged: " + after.errors.substr(0, after.errors.find('\n'));
}

// Names the other accounts that still have grants to receive, each once and in sorted order. An
// account never seen before has received nothing, so its grants count as owed. The current owner
// is left to CheckAllGranted.
std::vector<std::string> MonkeyReferee::AccountsOwed(const Observation& seen) const {
  std::set<std::string> owed;
  for (const SdkLedger::Grant& grant : seen.ledger) {
    const auto account = accounts.find(grant.account);
    const bool given = account != accounts.end() && account->second.granted.contains(grant.key);
    if (!given && grant.account != Owner(seen)) owed.insert(grant.account);
  }
  return {owed.begin(), owed.end()};
}

// Covers the account that owns this save, so each owed account has to be signed in before it can
// be judged. The received grants are recorded by CheckBalance, so Check must have passed on the
// settled state first, or a grant that did arrive is reported as lost.
std::optional<std::string> MonkeyReferee::CheckAllGranted(const Observation& settled) const {
  const std::string owner = Owner(settled);
  const auto account = accounts.find(owner);
  for (const SdkLedger::Grant& grant : settled.ledger) {
    if (grant.account != owner) continue;
    if (account == accounts.end() || !account->second.granted.contains(grant.key)) {
      return "a grant never reached its account: " + std::to_string(grant.diamonds) + " diamonds of " + grant.key +
             " for " + owner;
    }
  }
  return std::nullopt;
}

}  // namespace numble::testing
