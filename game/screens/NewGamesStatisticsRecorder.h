#pragma once
#include <string>

class NewvsUIsGamesRuns;
struct NewGamesStatistics;

// Counts the statistics of the round in play into the save document. A round is taken on at its first rest
// (every count comes after one: a drop, a tool or a loss needs a board at rest), together with the account
// whose document is loaded then. A count whose round is not the one taken on, or whose page is no longer the
// game page, or that arrives when another account's document is loaded, is dropped: nothing of a round or
// an account that has gone lands on the next one.
class NewGamesStatisticsRecorder {
 public:
  // The board came to rest: the move's chain is over.
  static void Rested(const NewvsUIsGamesRuns& page);
  // `cells` equal numbers merged into `number`.
  static void Merged(const NewvsUIsGamesRuns& page, int cells, int number);
  static void Earned(const NewvsUIsGamesRuns& page, int diamonds);
  static void Spent(const NewvsUIsGamesRuns& page, int diamonds);
  // `seconds` of real time passed with the round in play; written at the next rest or the round's end, so
  // that statistics are stored only where the game stores the round anyway (the time since the last rest of
  // a round that is left is not counted).
  static void Played(const NewvsUIsGamesRuns& page, float seconds);
  // The round is over; counted once per round.
  static void RoundOver(const NewvsUIsGamesRuns& page, int score, int highestNumber);

  // What the loaded document holds; all zero before it is loaded.
  static NewGamesStatistics Load();};
