#include "game/screens/NewGamesStatisticsRecorder.h"

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesStatistics.h"
#include "game/screens/NewvsUIsGamesRuns.h"
#include "game/ui/NewvsUIsManagers.h"

namespace {

using Prefs = NewGamesPlayersPrefsManagers;
constexpr const char* AccountKey = "SdkAccountId";

// The round whose counts are taken, and what it has counted in memory.
struct Owner {
  std::weak_ptr<const NewParentUIPage> page;  // a page rebuilt at a logout is another one
  int round = -1;
  std::string account;
  int chain = 0;         // merges since the last rest
  double seconds = 0;    // play time not written yet
  bool counted = false;  // the round's end is in
};
Owner owner;

Prefs* LoadedPrefs() {
  Prefs* prefs = Prefs::Existing();
  return prefs && prefs->IsDataReady() ? prefs : nullptr;
}

std::string AccountNow() {
  const Prefs* prefs = LoadedPrefs();
  return prefs ? prefs->GetStringData(AccountKey) : std::string();
}

bool IsGamePage(const NewvsUIsGamesRuns& page) {
  const NewvsUIsManagers* pages = NewvsUIsManagers::Existing();
  return pages && pages->GetPage<NewvsUIsGamesRuns>() == &page;
}

// The count belongs to the round taken on, on the game page, with its account's document loaded.
bool Owns(const NewvsUIsGamesRuns& page) {
  return owner.page.lock().get() == &page && owner.round == page.Round() && IsGamePage(page) && LoadedPrefs() &&
         AccountNow() == owner.account;
}

// Members this build does not know (a newer build's) stay in the section as they are.
void Update(const std::function<void(NewGamesStatistics&)>& change) {
  Prefs* prefs = LoadedPrefs();
  if (!prefs) return;
  const Prefs::Json stored = prefs->GetData(NewGamesStatistics::Key);
  NewGamesStatistics stats = NewGamesStatistics::FromJson(stored);
  change(stats);
  Prefs::Json section = stored.is_object() ? stored : Prefs::Json::object();
  const Prefs::Json counted = stats.ToJson();
  for (auto member = counted.begin(); member != counted.end(); ++member) section[member.key()] = *member;
  prefs->SaveJsonData(NewGamesStatistics::Key, std::move(section));
}

// Whole seconds go to the document; the rest waits for the next write.
void WritePlayTime() {
  const double whole = std::floor(owner.seconds);
  if (whole < 1) return;
  owner.seconds -= whole;
  Update([whole](NewGamesStatistics& s) { s.secondsPlayed += static_cast<std::int64_t>(whole); });
}

}  // namespace

void NewGamesStatisticsRecorder::Rested(const NewvsUIsGamesRuns& page) {
  if (!IsGamePage(page) || !LoadedPrefs()) return;
  if (owner.page.lock().get() != &page || owner.round != page.Round()) {
    owner = Owner{page.weak_from_this(), page.Round(), AccountNow()};
    return;
  }
  if (!Owns(page)) return;
  const int chain = owner.chain;
  owner.chain = 0;
  if (chain > 0) Update([chain](NewGamesStatistics& s) { s.AddChain(chain); });
  WritePlayTime();
}

void NewGamesStatisticsRecorder::Merged(const NewvsUIsGamesRuns& page, int cells, int number) {
  if (!Owns(page)) return;
  owner.chain += 1;
  Update([cells, number](NewGamesStatistics& s) { s.AddMerge(cells, number); });
}

void NewGamesStatisticsRecorder::Earned(const NewvsUIsGamesRuns& page, int diamonds) {
  if (!Owns(page) || diamonds <= 0) return;
  Update([diamonds](NewGamesStatistics& s) { s.diamondsEarned += diamonds; });
}

void NewGamesStatisticsRecorder::Spent(const NewvsUIsGamesRuns& page, int diamonds) {
  if (!Owns(page) || diamonds <= 0) return;
  Update([diamonds](NewGamesStatistics& s) { s.diamondsSpent += diamonds; });
}

void NewGamesStatisticsRecorder::Played(const NewvsUIsGamesRuns& page, float seconds) {
  if (!Owns(page) || !(seconds > 0)) return;
  owner.seconds += seconds;
}

void NewGamesStatisticsRecorder::RoundOver(const NewvsUIsGamesRuns& page, int score, int highestNumber) {
  if (!Owns(page) || owner.counted) return;
  owner.counted = true;
  Update([score, highestNumber](NewGamesStatistics& s) { s.AddRound(score, highestNumber); });
  WritePlayTime();
}

NewGamesStatistics NewGamesStatisticsRecorder::Load() {
  const Prefs* prefs = LoadedPrefs();
  return prefs ? NewGamesStatistics::FromJson(prefs->GetData(NewGamesStatistics::Key)) : NewGamesStatistics{};
}
