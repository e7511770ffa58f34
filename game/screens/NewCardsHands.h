#pragma once
#include <functional>
#include <memory>

#include "engine/core/Math.h"

class NewvsUIsGamesRuns;
class NewvMergesBoards;
class NewCardController;
class NewvMergesItemControllers;

// The hand part of the game page: dealing and restoring cards, the cards a merge earns, moving the hand up
// after a drop, and the drop handler that applies a card to a cell and resolves the board from there. The
// cards are those of NewGamesManagers, front card first.
class NewCardsHands {
 public:
  using Card = std::shared_ptr<NewCardController>;
  using Cell = std::shared_ptr<NewvMergesItemControllers>;
  using Action = std::function<void()>;

  static constexpr float CardMoveTimes = 0.1f;  // seconds of a card's move to its hand place
  static constexpr float FrontScale = 2;        // the front card is shown twice as large

  NewCardsHands(NewvsUIsGamesRuns& page, NewvMergesBoards& board) : page(page), board(board) {}

  // The local place of hand position `index` in the card frame (0 is the front).
  static engine::Vec3 DragCardPosition(int index);

  // A drawn card at the next place; nothing with 5 cards.
  void CreateCard();
  // A merge's card: drawn, put at the last place and hidden until CardAppear.
  void SupplyCard();
  // Reveals the first hidden card and moves it to its place.
  void CardAppear();
  // Moves the visible cards up to their places after a drop.
  void SurplusCardReplace();
  void SupplyCardFull();
  void CreateCourseCards();
  // The saved hand; false (nothing built) when a saved value is not a card value or there are more than 5.
  bool CreateCardsBaseInfo();

 private:
  // A card of `value` at the place of its index; the front one is enlarged and draggable.
  void AddCard(int value, bool courseCheck);
  void MakeFront(const Card& card, bool courseCheck, bool animate);
  void OnDrop(const Cell& cell, int value, bool courseCheck);
  void AfterDrop(const Cell& cell, bool courseCheck);

  NewvsUIsGamesRuns& page;
  NewvMergesBoards& board;  // the board a dropped card lands on
};
