#pragma once
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "game/core/NewvMergesBoardsRules.h"

class NewGamesBots;

namespace engine {
class GameObject;
}

// What the automation console and the game tests do to the game: read its state, drag the front card onto
// a cell and tap a cell with real pointer input through the event system, and tell when nothing is
// pending. Replies are the console's JSON objects ({"ok":true,...} or {"ok":false,"error":...}).
class NewGamesAutomations {
 public:
  using Json = nlohmann::ordered_json;
  using Board = NewvMergesBoardsRules::Columns;
  using Place = NewvMergesBoardsRules::Place;

  static constexpr int DragSteps = 12;    // pointer moves between the card and the cell
  static constexpr int DragPointer = 70;  // a pointer of its own, so the mouse keeps its state

  // {"ok":true,"state":"Start|Run|Over|None","pages":[...],"board":[...] or null,"hand":[...],"score":..,
  //  "best":..,"tokens":..,"level":..,"exp":..,"maxNumber":..,"curMaxNumber":..,"isDrag":..,"isFinish":..,
  //  "diamond":[column,line] or null,"toasts":[...]}
  static Json State();
  // Presses the front card, drags it over the board to the cell and releases it there; the reply tells
  // whether the card left the hand ({"ok":true,"dropped":true|false}).
  static Json Drop(int column, int line);
  // Where the greedy bot would drop the front card on the resting board, among the cells a drop is accepted on
  // now (the tutorial's rule included); nullopt while no card can be dropped or the board is moving.
  static std::optional<Place> BestDrop();
  // The same for any bot.
  static std::optional<Place> BestDrop(NewGamesBots& bot);
  // BestDrop when that drop merges; nullopt when no accepted drop merges (the bot's choice is then only the
  // best group it can build).
  static std::optional<Place> BestMerge();
  // Whether a card of value `card` dropped on `place` of a resting `board` makes a group that merges.
  static bool Merges(const Board& board, int card, Place place);
  // A click at the cell's centre: {"ok":true,"hit":<name of the object that took it> or null}.
  static Json Tap(int column, int line);
  // Parses "C L" (two whole numbers); nullopt otherwise.
  static std::optional<std::pair<int, int>> ParseCell(std::string_view text);

  // No timer and no tween is pending.
  static bool IsIdle();
  // Centre of an object's rectangle in screen pixels (origin bottom-left); nullopt outside any canvas.
  static std::optional<engine::Vec2> ScreenPoint(engine::GameObject& object);
  // The names of the active pages, drawn first to last.
  static Json ActivePages();
  // Whether that page is shown and its enable animation has ended: on screen as it rests.
  static bool PageOpened(const std::string& name);
  // Whether a page of that name is among `pages` (as ActivePages gives them).
  static bool PageShown(const Json& pages, std::string_view name);
  // A button a player could press now, by its console path: shown, enabled and interactable.
  static bool Pressable(const char* path);

 private:
  // The resting board and the front card's value, and the drop BestDrop chooses on them.
  struct Choice {
    Board board;
    int card = 0;
    Place place;
  };
  static std::optional<Choice> Choose(NewGamesBots& bot);
};
