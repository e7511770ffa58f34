/*
 * Lets a console or a test observe and play the running game. Reading goes straight to the
 * managers and is packed into JSON, while drops and taps are turned into screen points and sent
 * through the event system, so they meet the same input handling as a player's pointer. Choosing a
 * drop is separate from making one: Choose copies the resting board, asks a bot for a place among
 * the accepted cells, and returns the place together with the board and card it was chosen on. A
 * caller then passes that place to Drop.
 */
#include "game/core/NewGamesAutomations.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewCardController.h"
#include "game/core/NewGamesBots.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/NewGamesStatesManagers.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/core/NewvMergesRaycasts.h"
#include "game/ui/GameToast.h"
#include "game/ui/NewParentUIPage.h"
#include "game/ui/NewvTimesReckonsManager.h"
#include "game/ui/NewvsUIsManagers.h"

using engine::GameObject;
using Json = NewGamesAutomations::Json;

namespace {

// Every page class of the game, by registry key.
constexpr const char* PageNames[] = {
    "NewvsUIsGamesStarts",     "NewvsUIsGamesRuns",        "NewvsUIsGamesSettings",  "NewvsUIsGamesResults",
    "NewvsUIsGamesResurrections", "NewvUIsGamesPauses",    "NewvsUIsGameShops",      "NewvUIsGamesCourses",
    "NewvUIsGamesMasks",       "NewvsUIsGamesGiftCodes",   "NewvsUIsGamesTipss",     "NewvUIsGamesLeveslUps",
    "NewvUIsGamesMaxsBoxs",    "NewvUIsGamesNewsRecords",  "NewvsUIsGamesStatistics", "NewvsUIsGamesAccessibility"};

Json Fail(const std::string& error) { return Json{{"ok", false}, {"error", error}}; }

const char* StateName(NewGamesStatesEnums state) {
  switch (state) {
    case NewGamesStatesEnums::Start:
      return "Start";
    case NewGamesStatesEnums::Run:
      return "Run";
    case NewGamesStatesEnums::Over:
      return "Over";
    default:
      return "None";
  }
}

// Where an object is drawn among the UI: the sibling places from its root down. The layer roots are made
// in drawing order (normal, fixed, pop-up) and the pages of a layer draw in sibling order.
std::vector<int> DrawKey(GameObject& object) {
  // Indices are inserted at the front, so the root's place comes first and vectors compare from
  // the root down: {0, 2} sorts before {1, 0}. A parent's key is a prefix of its child's and sorts
  // before it.
  std::vector<int> key;
  for (GameObject* o = &object; o; o = o->Parent()) key.insert(key.begin(), o->SiblingIndex());
  return key;
}

Json BoardJson() {
  const auto& board = NewGamesManagers::Instance().NewvMergesItemControllerss;
  // A board without columns is reported as null rather than as an empty array.
  if (board.empty()) return nullptr;
  Json columns = Json::array();
  for (const auto& column : board) {
    Json numbers = Json::array();
    for (const auto& cell : column) numbers.push_back(cell->Number);
    columns.push_back(std::move(numbers));
  }
  return columns;
}

// Gives the first diamond found, scanning column by column, as [column, line].
Json DiamondJson() {
  for (const auto& column : NewGamesManagers::Instance().NewvMergesItemControllerss) {
    for (const auto& cell : column) {
      if (cell->isDiamond) return Json::array({cell->ColumnIndex, cell->LineIndex});
    }
  }
  return nullptr;
}

Json ToastsJson() {
  Json texts = Json::array();
  if (const GameToast* overlay = GameToast::Existing()) {
    for (const auto& entry : overlay->Active()) texts.push_back(entry->text);
  }
  return texts;
}

// The line is checked against that column's own size, so a column that is short of cells while it
// refills gives null for the missing lines instead of reading past its end.
std::shared_ptr<NewvMergesItemControllers> CellAt(int column, int line) {
  const auto& board = NewGamesManagers::Instance().NewvMergesItemControllerss;
  if (column < 0 || column >= static_cast<int>(board.size())) return nullptr;
  const auto& cells = board[static_cast<std::size_t>(column)];
  return line >= 0 && line < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(line)] : nullptr;
}

}  // namespace

std::optional<engine::Vec2> NewGamesAutomations::ScreenPoint(GameObject& object) {
  engine::Canvas* canvas = engine::Canvas::Of(object);
  if (!canvas) return std::nullopt;
  engine::Vec3 centre = object.transform().Position();
  // The midpoint of two opposite corners is the centre wherever the pivot lies. The transform's
  // position serves only for objects without a rectangle.
  if (const engine::RectTransform* rect = object.rectTransform()) {
    const auto corners = rect->WorldCorners();
    centre = (corners[0] + corners[2]) / 2;
  }
  return canvas->WorldToScreen(centre);
}

Json NewGamesAutomations::ActivePages() {
  Json pages = Json::array();
  NewvsUIsManagers* manager = NewvsUIsManagers::Existing();
  if (!manager) return pages;
  // Pages are collected in table order with their draw keys, then sorted by key, so the last name
  // in the reply is the page drawn on top.
  std::vector<std::pair<std::vector<int>, std::string>> shown;
  for (const char* name : PageNames) {
    NewParentUIPage* page = manager->GetPage(name);
    GameObject* object = page ? page->pageObject.Get() : nullptr;
    if (object && page->isActive() && object->ActiveInHierarchy()) shown.emplace_back(DrawKey(*object), name);
  }
  std::sort(shown.begin(), shown.end());
  for (const auto& [key, name] : shown) pages.push_back(name);
  return pages;
}

bool NewGamesAutomations::PageOpened(const std::string& name) {
  NewvsUIsManagers* manager = NewvsUIsManagers::Existing();
  NewParentUIPage* page = manager ? manager->GetPage(name) : nullptr;
  // Stricter than being listed by ActivePages: the page must also take input and have finished
  // opening.
  return page && page->TakesInput() && !page->IsOpening();
}

bool NewGamesAutomations::PageShown(const Json& pages, std::string_view name) {
  return std::any_of(pages.begin(), pages.end(), [&](const Json& page) { return page.get<std::string>() == name; });
}

// A path that resolves to nothing counts as not pressable; the resolver's error text is dropped.
bool NewGamesAutomations::Pressable(const char* path) {
  std::string error;
  engine::GameObject* object = engine::UiConsoleCommands::Resolve(path, error);
  if (!object || !object->ActiveInHierarchy()) return false;
  const auto* button = object->GetComponent<engine::Button>();
  return button && button->IsActiveAndEnabled() && button->IsInteractable();
}

Json NewGamesAutomations::State() {
  const NewGamesManagers& game = NewGamesManagers::Instance();
  Json hand = Json::array();
  for (const auto& card : game.NewCardControllers) hand.push_back(card->Number);
  return Json{{"ok", true},
              {"state", StateName(NewGamesStatesManagers::Instance().CurrentState())},
              {"pages", ActivePages()},
              {"board", BoardJson()},
              {"hand", std::move(hand)},
              {"score", game.curScore},
              {"best", NewGamesDatas::MaxGameScore},
              {"tokens", NewGamesDatas::GameToken},
              {"level", NewGamesDatas::Level},
              {"exp", NewGamesDatas::Exp},
              {"maxNumber", NewGamesDatas::MaxNumber},
              {"curMaxNumber", game.curMaxNumber},
              {"isDrag", game.isDrag},
              {"isFinish", game.isFinish},
              {"diamond", DiamondJson()},
              {"toasts", ToastsJson()}};
}

// A new greedy bot is made for each call, so nothing it might remember carries over from one
// choice to the next.
std::optional<NewGamesAutomations::Place> NewGamesAutomations::BestDrop() {
  NewGamesBots greedy(NewGamesBots::Kind::Greedy);
  return BestDrop(greedy);
}

std::optional<NewGamesAutomations::Place> NewGamesAutomations::BestDrop(NewGamesBots& bot) {
  const auto choice = Choose(bot);
  return choice ? std::optional<Place>(choice->place) : std::nullopt;
}

std::optional<NewGamesAutomations::Place> NewGamesAutomations::BestMerge() {
  NewGamesBots greedy(NewGamesBots::Kind::Greedy);
  const auto choice = Choose(greedy);
  // Tested on the board and card saved in the choice, so the answer belongs to the same position
  // the bot saw.
  if (!choice || !Merges(choice->board, choice->card, choice->place)) return std::nullopt;
  return choice->place;
}

// Plays the drop on a copy: the card's value is added to the cell, so a 2 dropped on a 3 makes 5,
// and the group around that cell must then reach MinMergeCount. A sum of zero or less does not
// merge. The place is not range-checked, so it must lie on the board.
bool NewGamesAutomations::Merges(const Board& board, int card, Place place) {
  Board after = board;
  int& number = after[place.column][place.line];
  number += card;
  return number > 0 && static_cast<int>(NewvMergesBoardsRules::FindGroup(after, place.column, place.line).cells.size()) >=
                           NewGamesStaticsDatas::MinMergeCount;
}

std::optional<NewGamesAutomations::Choice> NewGamesAutomations::Choose(NewGamesBots& bot) {
  NewGamesManagers& game = NewGamesManagers::Instance();
  // A drop is considered only while the game is running, dragging is allowed, the game is neither
  // finished nor paused, and a card is in the hand.
  if (!game.isRun || !game.isDrag || game.isFinish || game.isPause || game.NewCardControllers.empty()) {
    return std::nullopt;
  }
  const auto& front = game.NewCardControllers.front();
  if (!front->CtrlObject() || !front->CtrlObject()->ActiveInHierarchy()) return std::nullopt;
  const auto& cells = game.NewvMergesItemControllerss;
  Board board;
  for (const auto& column : cells) {
    // A column still falling or filling: not at rest.
    if (column.size() != static_cast<std::size_t>(NewGamesStaticsDatas::MergeLine)) return std::nullopt;
    auto& numbers = board.emplace_back();
    for (const auto& cell : column) numbers.push_back(cell->Number);
  }
  // A cell takes the card only if its number is below MaxNumber, it has an object, and the game's
  // own course check agrees. The bot asks this for places on the board just copied, whose indices
  // match the live cells.
  const auto accepts = [&](Place place) {
    const auto& cell = cells[place.column][place.line];
    if (cell->Number >= NewGamesStaticsDatas::MaxNumber || !cell->CtrlObject()) return false;
    return game.DetectionCourse(cell->CtrlObject()->GetComponent<NewvMergesRaycasts>());
  };
  const auto place = bot.ChooseDrop(board, front->Number, accepts);
  if (!place) return std::nullopt;
  // The board is moved out only here, after the bot has finished reading it.
  return Choice{std::move(board), front->Number, *place};
}

Json NewGamesAutomations::Drop(int column, int line) {
  const auto cell = CellAt(column, line);
  if (!cell || !cell->CtrlObject()) return Fail("no cell at " + std::to_string(column) + " " + std::to_string(line));
  // The hand is taken by reference, so the check after the release sees its new contents, while
  // the card is copied to remember which one was dragged.
  auto& hand = NewGamesManagers::Instance().NewCardControllers;
  if (hand.empty() || !hand.front()->CtrlObject()) return Fail("the hand is empty");
  const auto card = hand.front();
  // A canvas added at run time (the tutorial lifts the card onto its own layer) is placed only when the roots
  // are next refreshed; until then the card's transform is stale.
  engine::Canvas::RefreshRoots();
  // Both end points are fixed before the press, so the path does not shift as the card follows the
  // pointer.
  const auto from = ScreenPoint(*card->CtrlObject());
  const auto to = ScreenPoint(*cell->CtrlObject());
  if (!from || !to) return Fail("the card or the cell is not on screen");
  engine::EventSystem::PointerDown(DragPointer, *from);
  for (int step = 1; step <= DragSteps; ++step) {
    // The cast keeps the division in floating point: with 12 steps, step 3 gives 0.25 and step 12
    // gives 1, which ends exactly on the cell. Integer division would give 0 until the last step.
    engine::EventSystem::PointerMove(DragPointer, engine::Vec2::Lerp(*from, *to, static_cast<float>(step) / DragSteps));
  }
  engine::EventSystem::PointerUp(DragPointer, *to);
  // Queued events are processed before the hand is compared, so that their effect on it is
  // counted. A refused drop still replies ok, with dropped false.
  engine::EventSystem::ProcessQueued();
  const bool dropped = hand.empty() || hand.front() != card;
  return Json{{"ok", true}, {"dropped", dropped}};
}

Json NewGamesAutomations::Tap(int column, int line) {
  const auto cell = CellAt(column, line);
  if (!cell || !cell->CtrlObject()) return Fail("no cell at " + std::to_string(column) + " " + std::to_string(line));
  const auto point = ScreenPoint(*cell->CtrlObject());
  if (!point) return Fail("the cell is not on screen");
  // The click goes to whatever takes input at that point, which may be an object covering the
  // cell, so the reply names the object hit.
  GameObject* hit = engine::EventSystem::Click(*point);
  return Json{{"ok", true}, {"hit", hit ? Json(hit->Name()) : Json(nullptr)}};
}

// Reads "3 4" or "3 4\r" as (3, 4) and refuses "3" and "3 4 5". Negative numbers are parsed too;
// Drop and Tap turn them down through CellAt.
std::optional<std::pair<int, int>> NewGamesAutomations::ParseCell(std::string_view text) {
  int values[2] = {0, 0};
  std::size_t at = 0;
  for (int& value : values) {
    while (at < text.size() && text[at] == ' ') ++at;
    // from_chars does not skip leading spaces, hence the loop before it. It reports an error both
    // for text that is not a number and for a value too large for int.
    const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (result.ec != std::errc()) return std::nullopt;
    at = static_cast<std::size_t>(result.ptr - text.data());
  }
  while (at < text.size() && (text[at] == ' ' || text[at] == '\r')) ++at;
  if (at != text.size()) return std::nullopt;
  return std::make_pair(values[0], values[1]);
}

bool NewGamesAutomations::IsIdle() {
  // Both counts must be zero, since a running timer can still change the game when no tween is
  // active, and the reverse.
  return NewvTimesReckonsManager::Instance().Count() == 0 && engine::TweenManager::ActiveCount() == 0;
}
