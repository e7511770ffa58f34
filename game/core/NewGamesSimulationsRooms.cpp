#include "game/core/NewGamesSimulationsRooms.h"

#include <algorithm>

#include "game/core/RoundRandom.h"

namespace {

using Rooms = NewGamesSimulationsRooms;
using Rules = NewvMergesBoardsRules;
using Place = Rooms::Place;
using Statics = NewGamesStaticsDatas;

constexpr int RestingLines = Statics::MergeLine;

// The round in play, as the game page holds it, on numbers: the board, the hand, the board diamond and its
// countdown, the balance and the revives left. Each step below is the page's step of the same name.
class Table {
 public:
  Table(const Rooms::Settings& settings, std::uint64_t seed)
      : settings(settings), stream(seed), bot(settings.bot, Rooms::BotSeed(seed)) {
    round.seed = seed;
    tokens = settings.startTokens;
  }

  Rooms::Round Play() {
    Deal();
    while (true) {
      if (hand.empty() && !Revive()) {
        round.end = Rooms::End::Lost;
        break;
      }
      if (round.moves >= settings.moveCap) {
        round.end = Rooms::End::Capped;
        break;
      }
      if (settings.fill) SupplyCardFull();
      const auto place = bot.ChooseDrop(board, hand.front(), [this](Place p) { return At(p) < Statics::MaxNumber; });
      if (!place) {
        round.end = Rooms::End::Stuck;
        break;
      }
      Drop(*place);
    }
    round.score = score;
    round.highestNumber = curMaxNumber;
    round.tokens = tokens;
    round.board = board;
    round.diamond = diamond;
    return std::move(round);
  }

 private:
  int& At(Place p) { return board[static_cast<std::size_t>(p.column)][static_cast<std::size_t>(p.line)]; }

  int DrawCard() {
    const int value = Rules::DrawCardNumber(stream);
    round.cardsDrawn[static_cast<std::size_t>(Rooms::CardIndex(value))] += 1;
    return value;
  }

  // A new round: the countdown drawn at the round's start, the board, five cards; a dealt board has no group.
  void Deal() {
    diamondNeedStep = Rules::DrawDiamondNeedStep(stream);
    board = Rules::Deal(stream);
    for (int i = 0; i < Statics::CardCount; ++i) hand.push_back(DrawCard());
  }

  void SupplyCardFull() {
    while (static_cast<int>(hand.size()) < Statics::CardCount) hand.push_back(DrawCard());
  }

  // The bot's answer to the revive offer: pay when the balance covers the price, else decline.
  bool Revive() {
    if (revivesLeft <= 0) return false;
    const int price = revivesLeft == Statics::ReviveCount ? Statics::FirstRevivePrice : Statics::SecondRevivePrice;
    if (tokens < price) return false;
    tokens -= price;
    revivesLeft -= 1;
    round.revivesUsed += 1;
    SupplyCardFull();
    return true;
  }

  void Drop(Place place) {
    const int card = hand.front();
    hand.erase(hand.begin());
    round.moves += 1;
    if (!haveDiamond) mergeStep += 1;
    DetectionDiamond(place);
    At(place) += card;
    RecordLargestNumber(At(place));
    chain = 0;
    if (GroupTest(place)) Resolve();
    if (static_cast<std::size_t>(chain) >= round.chainLengths.size()) round.chainLengths.resize(chain + 1);
    round.chainLengths[static_cast<std::size_t>(chain)] += 1;
  }

  void RecordLargestNumber(int number) { curMaxNumber = std::max(curMaxNumber, number); }

  // The group test on one cell: a cell at 0 or below is removed, a group of three or more merges; either
  // leaves gaps to compact and refill. False when nothing changed.
  bool GroupTest(Place place) {
    if (At(place) <= 0) {
      DetectionDiamond(place);
      Remove({place});
      return true;
    }
    const Rules::Group group = Rules::FindGroup(board, place.column, place.line);
    if (static_cast<int>(group.cells.size()) < Statics::MinMergeCount) return false;
    Merge(group);
    return true;
  }

  // After a change: refill, then scan top line first, left first, until a scan finds nothing.
  void Resolve() {
    do {
      SupplyMergeItem();
    } while (Scan());
  }

  bool Scan() {
    for (int l = RestingLines - 1; l >= 0; --l) {
      for (int c = 0; c < Statics::MergeColumn; ++c) {
        if (GroupTest({c, l})) return true;
      }
    }
    return false;
  }

  void Merge(const Rules::Group& group) {
    const Place start = group.cells.front();
    const int steps = static_cast<int>(group.steps.size());
    const int total = Rules::MergeScore(At(start), steps);
    for (const Rules::Step& step : group.steps) DetectionDiamond(step.merge);
    DetectionDiamond(start);
    score += total;
    round.mergeScores.push_back(total);
    round.mergesBySize[group.cells.size()] += 1;
    chain += 1;
    std::vector<Place> gone;
    for (const Rules::Step& step : group.steps) gone.push_back(step.merge);
    const Place raised = Remove(gone, start);
    At(raised) += 1;
    RecordLargestNumber(At(raised));
    if (static_cast<int>(hand.size()) < Statics::CardCount) hand.push_back(DrawCard());
  }

  // Takes the cells out of their columns (the cells above close up); returns where `follow` is now.
  Place Remove(const std::vector<Place>& cells, Place follow = {}) {
    std::vector<Place> sorted = cells;
    std::sort(sorted.begin(), sorted.end(), [](Place a, Place b) {
      return a.column != b.column ? a.column < b.column : a.line > b.line;
    });
    for (const Place p : sorted) {
      auto& column = board[static_cast<std::size_t>(p.column)];
      column.erase(column.begin() + p.line);
      if (follow.column == p.column && follow.line > p.line) follow.line -= 1;
      if (diamond && diamond->column == p.column && diamond->line > p.line) diamond->line -= 1;
    }
    return follow;
  }

  void SupplyMergeItem() {
    std::vector<Place> created;
    for (int c = 0; c < Statics::MergeColumn; ++c) {
      auto& column = board[static_cast<std::size_t>(c)];
      const int size = static_cast<int>(column.size());
      for (int i = 0; i < RestingLines - size; ++i) {
        created.push_back({c, static_cast<int>(column.size())});
        column.push_back(Rules::DrawCellNumber(stream, curMaxNumber));
      }
    }
    if (!haveDiamond && mergeStep >= diamondNeedStep && !created.empty()) {
      diamond = created[static_cast<std::size_t>(Rules::DrawDiamondCell(stream, static_cast<int>(created.size())))];
      diamondNeedStep = Rules::DrawDiamondNeedStep(stream);
      haveDiamond = true;
    }
  }

  void DetectionDiamond(Place place) {
    if (!diamond || !(*diamond == place)) return;
    diamond.reset();
    haveDiamond = false;
    mergeStep = 0;
    diamondNeedStep = Rules::DrawDiamondNeedStep(stream);
    tokens += 1;
    round.diamondsEarned += 1;
  }

  const Rooms::Settings& settings;
  RoundRandom stream;  // the round's own, as the game's round has it
  NewGamesBots bot;
  Rooms::Round round;
  Rules::Columns board;
  std::vector<int> hand;  // front card first
  std::optional<Place> diamond;
  bool haveDiamond = false;
  int mergeStep = 0;
  int diamondNeedStep = 0;
  int curMaxNumber = Statics::InitNumberMax;
  std::int64_t score = 0;
  int tokens = 0;
  int revivesLeft = Statics::ReviveCount;
  int chain = 0;  // merges set off by the drop being resolved
};

}  // namespace

int NewGamesSimulationsRooms::Round::Merges() const {
  int merges = 0;
  for (const int count : mergesBySize) merges += count;
  return merges;
}

int NewGamesSimulationsRooms::Round::LongestChain() const {
  for (std::size_t length = chainLengths.size(); length > 0; --length) {
    if (chainLengths[length - 1] > 0) return static_cast<int>(length - 1);
  }
  return 0;
}

int NewGamesSimulationsRooms::CardIndex(int value) {
  const auto found = std::find(CardValues.begin(), CardValues.end(), value);
  return found == CardValues.end() ? 0 : static_cast<int>(found - CardValues.begin());
}

const char* NewGamesSimulationsRooms::EndName(End end) {
  switch (end) {
    case End::Lost:
      return "lost";
    case End::Capped:
      return "capped";
    case End::Stuck:
      return "stuck";
  }
  return "?";
}

std::uint64_t NewGamesSimulationsRooms::BotSeed(std::uint64_t seed) {
  // One step of splitmix64: a stream of its own, unrelated to the round's.
  std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

NewGamesSimulationsRooms::Round NewGamesSimulationsRooms::Play(std::uint64_t seed) const {
  return Table(settings, seed).Play();
}
