/*
 * Keeps one column and line on the merge board and turns cursor commands into taps or drops there.
 * Move, Act, Shown and Refresh go through Follow, which ties the place to the page and round
 * number it was used in and resets it when either differs. The marker is only a drawing of that
 * state: Refresh points it at the cell's object, or at nothing when the cursor should not be seen.
 */
#include "game/screens/NewvMergesBoardsCursors.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/ScreenMarker.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/screens/NewvsUIsGamesRuns.h"
#include "game/ui/NewvsUIsManagers.h"

using Statics = NewGamesStaticsDatas;

NewvsUIsGamesRuns* NewvMergesBoardsCursors::RoundPage() {
  NewvsUIsManagers* manager = NewvsUIsManagers::Existing();
  NewvsUIsGamesRuns* runs = manager ? manager->GetPage<NewvsUIsGamesRuns>() : nullptr;
  return runs && runs->InRound() ? runs : nullptr;
}

void NewvMergesBoardsCursors::SetMarker(engine::ScreenMarker* chosen) { marker = chosen; }

bool NewvMergesBoardsCursors::Follow() {
  NewvsUIsGamesRuns* runs = RoundPage();
  if (!runs) return false;
  const auto current = runs->weak_from_this().lock();
  // Both checks are needed: a released page leaves the weak pointer empty, so it differs from the
  // live page, while a page kept for another round differs only by its round number.
  if (page.lock() != current || round != runs->Round()) {
    page = current;
    round = runs->Round();
    place = StartPlace;
    shown = false;
  }
  return true;
}

void NewvMergesBoardsCursors::Move(int columns, int lines) {
  if (!Follow()) return;
  if (shown) {
    // The cursor stops at an edge and does not wrap: column 0 moved by -1 clamps back to 0.
    place.column = std::clamp(place.column + columns, 0, Statics::MergeColumn - 1);
    place.line = std::clamp(place.line + lines, 0, Statics::MergeLine - 1);
  }
  shown = true;  // the first press shows the cursor where it is
  Refresh(true);
}

bool NewvMergesBoardsCursors::Act() {
  if (!Follow()) return false;
  if (!shown) {  // a cursor the player has not seen yet acts nowhere: the first press shows it
    shown = true;
    Refresh(true);
    return true;
  }
  const NewGamesManagers& game = NewGamesManagers::Instance();
  if (game.isHammer || game.isRainbow) {
    NewGamesAutomations::Tap(place.column, place.line);
  } else {
    NewGamesAutomations::Drop(place.column, place.line);
  }
  return true;
}

void NewvMergesBoardsCursors::Hide() {
  shown = false;
  if (engine::ScreenMarker* drawn = marker.Get()) drawn->SetTarget(nullptr);
}

std::optional<NewvMergesBoardsCursors::Place> NewvMergesBoardsCursors::Shown() {
  if (!Follow() || !shown) return std::nullopt;
  return place;
}

void NewvMergesBoardsCursors::Refresh(bool onBoard) {
  engine::ScreenMarker* drawn = marker.Get();
  if (!drawn) return;
  // Follow is skipped while the board is not faced, so a change of round is then noticed at the
  // next call that needs the place.
  const bool showing = onBoard && Follow() && shown;
  drawn->SetTarget(showing ? CellObject() : nullptr);
}

engine::GameObject* NewvMergesBoardsCursors::CellObject() const {
  const auto& board = NewGamesManagers::Instance().NewvMergesItemControllerss;
  // The clamp in Move uses the fixed board size, but the lists may be shorter, for example empty.
  // Null here makes Refresh hide the marker.
  if (place.column >= static_cast<int>(board.size())) return nullptr;
  const auto& column = board[static_cast<std::size_t>(place.column)];
  if (place.line >= static_cast<int>(column.size())) return nullptr;
  return column[static_cast<std::size_t>(place.line)]->CtrlObject();
}
