#pragma once
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/NewvMergesBoardsRules.h"

union SDL_Event;
namespace engine {
class ScreenMarker;
}
class NewParentUIPage;

// The hint: once the board has rested for RestSeconds with no input from the player, a soft pulse marks the
// cell where the front card makes the largest merge (the bot's choice); nothing when no drop merges. It never
// shows in the tutorial, with a tool armed, under another page or with the setting off, and any input
// (key, pointer, controller) takes it away and starts the wait again. The hint belongs to the round and the
// board it was found for: a new round, a moving board or a new front card takes it away.
class NewvMergesBoardsHints : public engine::Component {
 public:
  using Place = NewvMergesBoardsRules::Place;

  static constexpr float RestSeconds = 8;                // unscaled seconds of rest before the hint
  static constexpr const char* HintOpen = "HintOpen";    // player data key: 1 on, 0 off; absent reads on
  static constexpr const char* ObjectName = "BoardHint";
  static constexpr int SortingOrder = 9;                 // above the pages and the tutorial's lifted cells

  // The hint's object (survives scene loads); one per engine run, made on the first call.
  static NewvMergesBoardsHints& Install();
  static NewvMergesBoardsHints* Existing();
  // The setting: on unless the player turned it off.
  static bool Enabled();
  static void SetEnabled(bool on);

  // The cell marked now; nullopt while no hint shows.
  std::optional<Place> Shown() const;
  // Seconds of rest counted so far towards the hint.
  float Rested() const { return rested; }
  // Takes the hint away and starts the wait again.
  void Interrupt();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void OnSdlEvent(const SDL_Event& event);
  // The board rests in a round where a hint may show.
  static bool MayHint();
  // The hint's round and board are still those it was found for.
  bool StillValid() const;
  void ShowAt(Place cell);

  float rested = 0;
  bool looked = false;  // the wait ended and the board was looked at for this rest
  std::optional<Place> place;
  std::weak_ptr<NewParentUIPage> page;  // of the round the hint was found for
  int round = -1;
  NewvMergesBoardsRules::Columns board;  // as it was then, and the front card
  int card = 0;
  engine::Handle<engine::ScreenMarker> marker;
  engine::Event<const SDL_Event&>::Token sdlToken = 0;
};
