#pragma once

// What the game's core asks of the play page, which lives in game/screens and implements this.
class NewGamesRoundPage {
 public:
  // A round is being played on the page: it shows, is not settling, and the game is in its Run state.
  virtual bool InRound() const = 0;
  // Leaves the round: its move is settled, then the board's generation moves on.
  virtual void Suspend() = 0;
  // The round ended with this score and highest number: the page counts it for its own round and account.
  virtual void CountRoundOver(int score, int highestNumber) = 0;

  // The play page the page manager keeps; null when it has none.
  static NewGamesRoundPage* Find();

 protected:
  ~NewGamesRoundPage() = default;
};
