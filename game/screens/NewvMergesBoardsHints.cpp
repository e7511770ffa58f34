/*
 * Counts the time the player leaves a playable board alone and then marks the best merge once.
 * Update drives it each frame: it interrupts when a hint may not show or the marked board has
 * changed, otherwise it adds to the rest time, and after the wait asks NewGamesAutomations for a
 * cell. SDL events feed the same Interrupt, which resets the time, the looked flag, the place and
 * the marker together. ShowAt stores the page, round, numbers and front card that StillValid later
 * compares with the live game.
 */
#include "game/screens/NewvMergesBoardsHints.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/GamepadInput.h"
#include "engine/render/Sprites.h"
#include "engine/ui/ScreenMarker.h"
#include "game/core/NewCardController.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/screens/NewvMergesBoardsCursors.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/screens/NewvsUIsGamesRuns.h"
#include "game/screens/NewvUIsTopsPages.h"
#include "game/ui/NewvsUIsManagers.h"

using Prefs = NewGamesPlayersPrefsManagers;

namespace {

constexpr engine::Color PulseColor{1, 0.96f, 0.7f, 0.95f};
constexpr const char* PulseSprite = "Sprites/Effects/Effect_Glow";
constexpr float PulseGrow = 0.2f;  // of the cell's size: the glow spills around the tile

// The board's numbers and the front card's value as they are now.
void Snapshot(NewvMergesBoardsRules::Columns& board, int& card) {
  const NewGamesManagers& game = NewGamesManagers::Instance();
  // ShowAt passes the member board, which still holds the numbers of an earlier hint.
  board.clear();
  for (const auto& column : game.NewvMergesItemControllerss) {
    auto& numbers = board.emplace_back();
    for (const auto& cell : column) numbers.push_back(cell->Number);
  }
  // 0 stands for an empty hand.
  card = game.NewCardControllers.empty() ? 0 : game.NewCardControllers.front()->Number;
}

// A player's doing: a key, a pointer, a controller press or a stick leant past rest.
bool IsInput(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
      return true;
    case SDL_CONTROLLERAXISMOTION:
      // Small stick drift must not restart the wait. The value is widened to int, so the lowest
      // axis value, -32768, has a positive counterpart.
      return std::abs(static_cast<int>(event.caxis.value)) >= engine::GamepadInput::StickRelease;
    default:
      return false;
  }
}

}  // namespace

NewvMergesBoardsHints& NewvMergesBoardsHints::Install() {
  // Returning early keeps a single object, marker and event subscription however often this is
  // called.
  if (NewvMergesBoardsHints* existing = Existing()) return *existing;
  engine::GameObject* object = engine::GameObject::Create(ObjectName);
  object->DontDestroyOnLoad();
  auto* hints = object->AddComponent<NewvMergesBoardsHints>();
  engine::ScreenMarker* pulse =
      engine::ScreenMarker::Create("BoardHintPulse", engine::ScreenMarker::Style::Fill, PulseColor, SortingOrder);
  pulse->SetFillSprite(engine::Sprites::Load(PulseSprite), PulseGrow);
  hints->marker = pulse;
  // The subscription can outlive the component, so the callback holds a weak handle and does
  // nothing once the component is gone.
  hints->sdlToken = engine::Engine::SdlEvent.Subscribe([weak = engine::Handle<NewvMergesBoardsHints>(hints)](const SDL_Event& e) {
    if (NewvMergesBoardsHints* alive = weak.Get()) alive->OnSdlEvent(e);
  });
  return *hints;
}

NewvMergesBoardsHints* NewvMergesBoardsHints::Existing() {
  engine::GameObject* object = engine::GameObject::FindInScenes(ObjectName);
  return object ? object->GetComponent<NewvMergesBoardsHints>() : nullptr;
}

bool NewvMergesBoardsHints::Enabled() {
  // Read without making the store: it may be between a logout's release and the rebuilt game's boot.
  const Prefs* prefs = Prefs::Existing();
  // The order matters: the store must exist and be ready before the key is read. Only a stored
  // value other than 1 turns hints off.
  return !prefs || !prefs->IsDataReady() || prefs->GetData(HintOpen).is_null() || prefs->GetIntData(HintOpen) == 1;
}

void NewvMergesBoardsHints::SetEnabled(bool on) {
  Prefs::Instance().SaveData(HintOpen, on ? 1 : 0);
  // Switching off also removes a hint already on screen. The setting is saved even when no hint
  // object exists.
  if (NewvMergesBoardsHints* hints = Existing(); hints && !on) hints->Interrupt();
}

std::optional<NewvMergesBoardsHints::Place> NewvMergesBoardsHints::Shown() const {
  const engine::ScreenMarker* drawn = marker.Get();
  return drawn && drawn->Showing() ? place : std::nullopt;
}

void NewvMergesBoardsHints::Interrupt() {
  rested = 0;
  looked = false;
  place.reset();
  if (engine::ScreenMarker* drawn = marker.Get()) drawn->SetTarget(nullptr);
}

void NewvMergesBoardsHints::OnSdlEvent(const SDL_Event& event) {
  if (IsInput(event)) Interrupt();
}

bool NewvMergesBoardsHints::MayHint() {
  if (!NewvMergesBoardsCursors::RoundPage() || !Enabled()) return false;
  const NewGamesManagers& game = NewGamesManagers::Instance();
  // isDrag is the one flag that must be true; the others must all be false.
  if (game.isCourse || game.isHammer || game.isRainbow || game.isFinish || game.isPause || !game.isDrag) return false;
  return NewvUIsTopsPages::Name() == NewvsUIsManagers::KeyOf<NewvsUIsGamesRuns>();
}

bool NewvMergesBoardsHints::StillValid() const {
  NewvsUIsGamesRuns* runs = NewvMergesBoardsCursors::RoundPage();
  // The round number catches a new round on the same page, where the page pointers are equal.
  if (!runs || page.lock() != runs->weak_from_this().lock() || round != runs->Round()) return false;
  NewvMergesBoardsRules::Columns now;
  int front = 0;
  Snapshot(now, front);
  return now == board && front == card;
}

void NewvMergesBoardsHints::Update() {
  // While hints are not allowed this runs every frame and holds the rest time at 0, so the wait
  // starts in full once the board is playable again. The board is compared only while a place is
  // set.
  if (!MayHint() || (place && !StillValid())) {
    Interrupt();
    return;
  }
  // One search per rest: if no drop merges, the flag stays set and BestMerge is not asked again
  // until something interrupts.
  if (looked) return;
  // At 60 frames a second each frame adds about 0.0167, so the hint is looked for after roughly
  // 480 frames.
  rested += engine::Time::UnscaledDeltaTime();
  if (rested < RestSeconds) return;
  looked = true;
  if (const auto best = NewGamesAutomations::BestMerge()) ShowAt(*best);
}

void NewvMergesBoardsHints::ShowAt(Place cell) {
  NewvsUIsGamesRuns* runs = NewvMergesBoardsCursors::RoundPage();
  const auto& columns = NewGamesManagers::Instance().NewvMergesItemControllerss;
  engine::ScreenMarker* drawn = marker.Get();
  if (!runs || !drawn) return;
  page = runs->weak_from_this();
  round = runs->Round();
  // The snapshot must be taken together with the place, since the next Update compares the live
  // board with it and would drop a hint that has a stale one.
  Snapshot(board, card);
  place = cell;
  drawn->SetTarget(columns[static_cast<std::size_t>(cell.column)][static_cast<std::size_t>(cell.line)]->CtrlObject());
}

void NewvMergesBoardsHints::OnDestroy() {
  if (sdlToken) engine::Engine::SdlEvent.Unsubscribe(sdlToken);
  sdlToken = 0;
  // The marker was created apart from this component's object, so it has to be destroyed
  // explicitly.
  if (engine::ScreenMarker* drawn = marker.Get()) engine::GameObject::Destroy(&drawn->gameObject());
}
