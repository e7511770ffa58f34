/*
 * Loads the statistics afresh at each entry, turns each value into text and writes it to the row
 * whose path is built from the statistic's name. The page keeps no copy, so what it shows is as
 * recent as the last entry.
 */
#include "game/screens/NewvsUIsGamesStatistics.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/NewGamesStatistics.h"
#include "game/screens/NewGamesStatisticsRecorder.h"
#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/ui/NewvsUIsManagers.h"

using W = NewvUIsPagesWidgets;

NewvsUIsGamesStatistics::NewvsUIsGamesStatistics()
    : NewParentUIPage(NewvsUIsPagesTypes::Normal, NewvsUIsPagesModes::HideOther, NewvsUIsPagesColliders::None) {}

void NewvsUIsGamesStatistics::OnCreate() {
  W::Bind(W::FindOptional<engine::Button>(PageTransform(), "BG/Button_Black"),
          [] { NewvsUIsManagers::Instance().ClosePage(); });
}

void NewvsUIsGamesStatistics::OnEnter() { Show(NewGamesStatisticsRecorder::Load()); }

void NewvsUIsGamesStatistics::Show(const NewGamesStatistics& stats) const {
  // The names passed below are parts of template paths, so renaming one here without the template
  // leaves its row unfilled.
  const auto number = [this](const char* name, std::int64_t value) { ShowValue(name, std::to_string(value)); };
  number("RoundsPlayed", stats.roundsPlayed);
  number("BestScore", stats.bestScore);
  number("HighestNumber", stats.highestNumber);
  number("Merges", stats.merges);
  number("LargestMerge", stats.largestMerge);
  number("LongestChain", stats.longestChain);
  // Rounds to the nearest whole number, halves away from zero: 12.5 shows as 13.
  number("RecentAverage", std::llround(stats.RecentAverage()));
  ShowValue("TimePlayed", TimeText(stats.secondsPlayed));
  number("DiamondsEarned", stats.diamondsEarned);
  number("DiamondsSpent", stats.diamondsSpent);
}

void NewvsUIsGamesStatistics::ShowValue(const char* name, const std::string& value) const {
  // "BestScore" gives "Card/Static_Row_BestScore/Text_BestScore"; a row the template lacks is
  // skipped.
  const std::string path = std::string("Card/Static_Row_") + name + "/Text_" + name;
  if (engine::Text* text = W::FindOptional<engine::Text>(PageTransform(), path)) text->SetText(value);
}

// Shows the two largest units and drops the rest. For 11259 seconds, the hours are 11259 / 3600 =
// 3 and the minutes 187 % 60 = 7, giving "3 h 07 min" without the remaining 39 seconds. A negative
// value takes the first branch and is printed as plain seconds.
std::string NewvsUIsGamesStatistics::TimeText(std::int64_t seconds) {
  char out[48];
  if (seconds < 60) {
    std::snprintf(out, sizeof out, "%lld s", static_cast<long long>(seconds));
  } else if (seconds < 3600) {
    std::snprintf(out, sizeof out, "%lld min %02lld s", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(out, sizeof out, "%lld h %02lld min", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60));
  }
  return out;
}
