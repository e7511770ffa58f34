#pragma once
#include <memory>
#include <optional>

#include "engine/core/Handle.h"
#include "game/core/NewvMergesBoardsRules.h"

namespace engine {
class GameObject;
class ScreenMarker;
}  // namespace engine
class NewParentUIPage;
class NewvsUIsGamesRuns;

// The keyboard and gamepad cursor over the board's cells. It belongs to one round of the game page: it
// starts on the centre cell, shows once it is used, and a new round (or a released page) puts it back,
// hidden. Acting on it goes through the same pointer input as a finger: with no tool armed the front card
// is dragged onto the cursor's cell (the same highlight, rules and sounds as a drag), with a tool armed
// the cell is tapped.
class NewvMergesBoardsCursors {
 public:
  using Place = NewvMergesBoardsRules::Place;

  static constexpr Place StartPlace{2, 2};

  void SetMarker(engine::ScreenMarker* marker);
  // Moves the cursor by whole cells (lines count up from the bottom), kept on the board, and shows it.
  void Move(int columns, int lines);
  // Drops the front card on the cursor's cell, or uses the armed tool there; while the cursor is hidden it
  // only shows it. False when there is no round to act on.
  bool Act();
  void Hide();
  // Where the cursor is while it shows in the current round; nullopt otherwise.
  std::optional<Place> Shown();
  // Keeps the marker on the cursor's cell while `onBoard` (the board is what the player faces) and the
  // cursor shows; hides it otherwise. Call once a frame.
  void Refresh(bool onBoard);

  // The game page in a round now; null otherwise.
  static NewvsUIsGamesRuns* RoundPage();

 private:
  // Starts over when the round is no longer the one the cursor belongs to; false without a round.
  bool Follow();
  engine::GameObject* CellObject() const;

  Place place = StartPlace;
  bool shown = false;
  std::weak_ptr<NewParentUIPage> page;  // the page of the round followed
  int round = -1;                       // and its board generation
  engine::Handle<engine::ScreenMarker> marker;
};
