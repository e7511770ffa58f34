/*
 * Turns keyboard and gamepad input into one set of actions and sends each to the board cursor or
 * to the page's focus. OnSdlEvent and OnPad only translate; Perform looks at the top page and
 * chooses between OnBoard, OnPage and the back hook. The focus and the cursor keep separate state,
 * and moving the cursor clears the focus, so a later Activate reaches the one used last.
 * LateUpdate redraws both for the page on top in that frame.
 */
#include "game/screens/NewvUIsKeysNavigations.h"

#include <SDL2/SDL.h>

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/ScreenMarker.h"
#include "game/screens/NewvsUIsGamesRuns.h"
#include "game/screens/NewvUIsGamesCourses.h"
#include "game/screens/NewvUIsGamesMasks.h"
#include "game/screens/NewvUIsGamesPauses.h"
#include "game/screens/NewvUIsTopsPages.h"
#include "game/ui/NewvsUIsManagers.h"

using engine::GameObject;
using Button = engine::GamepadInput::Button;
using M = NewvsUIsManagers;

namespace {

constexpr engine::Color FocusColor{1, 0.84f, 0.18f, 1};
constexpr engine::Color CursorColor{1, 1, 1, 0.95f};
// These paths are searched under the game page's root, so they must match the object names in its
// template; a button that is not found makes its key do nothing.
constexpr const char* HammerPath = "Anchors_Right/Button_Hammer";
constexpr const char* RainbowPath = "Anchors_Right/Button_Rainbow";
constexpr const char* FillPath = "Anchors_Right/Button_FillUp";
constexpr const char* BoardPath = "Anchors_Center/MergeFrame";

// The board's cells are reached with the cursor, not the focus.
bool OffBoard(GameObject& object) {
  NewvsUIsGamesRuns* runs = NewvsUIsManagers::Existing() ? NewvsUIsManagers::Existing()->GetPage<NewvsUIsGamesRuns>() : nullptr;
  GameObject* page = runs ? runs->pageObject.Get() : nullptr;
  GameObject* board = page ? page->Find(BoardPath) : nullptr;
  // The walk covers the object itself and all its parents. When the board was not found it is
  // null, which no object in the loop equals, so everything counts as off the board.
  for (GameObject* o = &object; o; o = o->Parent()) {
    if (o == board) return false;
  }
  return true;
}

}  // namespace

NewvUIsKeysNavigations& NewvUIsKeysNavigations::Install(Hooks hooks) {
  NewvUIsKeysNavigations* navigation = Existing();
  // The object, markers and subscriptions are made once, while the hooks below are replaced on
  // every call. A second set of subscriptions would perform each press twice.
  if (!navigation) {
    GameObject* object = GameObject::Create(ObjectName);
    object->DontDestroyOnLoad();
    navigation = object->AddComponent<NewvUIsKeysNavigations>();
    using Style = engine::ScreenMarker::Style;
    navigation->focus.SetRing(engine::ScreenMarker::Create("FocusRing", Style::Frame, FocusColor, RingOrder));
    navigation->cursor.SetMarker(engine::ScreenMarker::Create("BoardCursor", Style::Frame, CursorColor, CursorOrder));
    // The callbacks hold a weak handle, so an event arriving after the component is gone does
    // nothing.
    const engine::Handle<NewvUIsKeysNavigations> weak(navigation);
    navigation->sdlToken = engine::Engine::SdlEvent.Subscribe([weak](const SDL_Event& e) {
      if (NewvUIsKeysNavigations* alive = weak.Get()) alive->OnSdlEvent(e);
    });
    navigation->padToken = engine::GamepadInput::Pressed.Subscribe([weak](Button button) {
      if (NewvUIsKeysNavigations* alive = weak.Get()) alive->OnPad(button);
    });
  }
  navigation->hooks = std::move(hooks);
  return *navigation;
}

NewvUIsKeysNavigations* NewvUIsKeysNavigations::Existing() {
  GameObject* object = GameObject::FindInScenes(ObjectName);
  return object ? object->GetComponent<NewvUIsKeysNavigations>() : nullptr;
}

void NewvUIsKeysNavigations::OnDestroy() {
  if (sdlToken) engine::Engine::SdlEvent.Unsubscribe(sdlToken);
  if (padToken) engine::GamepadInput::Pressed.Unsubscribe(padToken);
  sdlToken = padToken = 0;
}

std::optional<NewvMergesBoardsCursors::Place> NewvUIsKeysNavigations::Cursor() {
  // The cursor is not reported while another page covers the board, though it keeps its place for
  // when the board is faced again.
  return FacesBoard(NewvUIsTopsPages::Name()) ? cursor.Shown() : std::nullopt;
}

std::string NewvUIsKeysNavigations::Scope(const std::string& top) {
  NewvsUIsManagers* manager = NewvsUIsManagers::Existing();
  NewParentUIPage* page = manager && !top.empty() ? manager->GetPage(top) : nullptr;
  // The showing number makes a reopened page a new scope: "Page#1" becomes "Page#2", so focus from
  // the earlier showing is not taken for the current one. An empty string means no page.
  return page ? top + "#" + std::to_string(page->Showing()) : "";
}

bool NewvUIsKeysNavigations::FacesBoard(const std::string& top) {
  // The tool mask and the tutorial lie over the game page but still leave cells to be chosen, so
  // the board keeps the input under them.
  return NewvMergesBoardsCursors::RoundPage() &&
         (top == M::KeyOf<NewvsUIsGamesRuns>() || top == M::KeyOf<NewvUIsGamesMasks>() ||
          top == M::KeyOf<NewvUIsGamesCourses>());
}

bool NewvUIsKeysNavigations::Typing() {
  GameObject* selected = engine::EventSystem::CurrentSelectedGameObject();
  const auto* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
  return field && field->IsFocused();
}

void NewvUIsKeysNavigations::LateUpdate() {
  const std::string top = NewvUIsTopsPages::Name();
  // The scope is set before the refresh so that the ring is drawn for the page on top now, not for
  // one that closed during this frame.
  focus.SetScope(Scope(top));
  focus.Refresh();
  cursor.Refresh(FacesBoard(top));
}

void NewvUIsKeysNavigations::OnSdlEvent(const SDL_Event& event) {
  // Only a press hides the cursor; mere mouse movement leaves it showing.
  if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN) {
    cursor.Hide();  // a pointer player does not need the cursor
    return;
  }
  if (event.type != SDL_KEYDOWN) return;
  const SDL_Keycode key = event.key.keysym.sym;
  const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
  const bool repeat = event.key.repeat != 0;
  // Tab is handled before the typing check, so it can move the focus out of a text field, and
  // before the repeat check, so holding it keeps stepping.
  if (key == SDLK_TAB) {
    Perform(shift ? Action::Previous : Action::Next);
    return;
  }
  // Without this, typing letters such as w, a or h into a field would also move the cursor or
  // press a tool.
  if (Typing()) return;  // the text field has the keys
  switch (key) {
    case SDLK_UP: case SDLK_w: Perform(Action::Up); return;
    case SDLK_DOWN: case SDLK_s: Perform(Action::Down); return;
    case SDLK_LEFT: case SDLK_a: Perform(Action::Left); return;
    case SDLK_RIGHT: case SDLK_d: Perform(Action::Right); return;
    default: break;
  }
  if (repeat) return;  // a held key moves on; it presses only once
  switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER:
      // The hook is asked first and may claim Return for itself; a missing hook claims nothing.
      // Space has no such exception.
      if (!hooks.takesReturn || !hooks.takesReturn()) Perform(Action::Activate);
      return;
    case SDLK_SPACE: Perform(Action::Activate); return;
    case SDLK_h: Perform(Action::Hammer); return;
    case SDLK_r: Perform(Action::Rainbow); return;
    case SDLK_f: Perform(Action::Fill); return;
    default: return;
  }
}

void NewvUIsKeysNavigations::OnPad(Button button) {
  // Back and Pause are reached only from the pad; the key switch above has no case for them.
  switch (button) {
    case Button::Up: Perform(Action::Up); return;
    case Button::Down: Perform(Action::Down); return;
    case Button::Left: Perform(Action::Left); return;
    case Button::Right: Perform(Action::Right); return;
    case Button::A: Perform(Action::Activate); return;
    case Button::B: Perform(Action::Back); return;
    case Button::X: Perform(Action::Hammer); return;
    case Button::Y: Perform(Action::Rainbow); return;
    case Button::Back: Perform(Action::Fill); return;
    case Button::Start: Perform(Action::Pause); return;
    case Button::LeftShoulder: Perform(Action::Previous); return;
    case Button::RightShoulder: Perform(Action::Next); return;
  }
}

void NewvUIsKeysNavigations::Perform(Action action) {
  const std::string top = NewvUIsTopsPages::Name();
  // The page may have changed since the last LateUpdate, so the scope is brought up to date before
  // the focus is used.
  focus.SetScope(Scope(top));
  if (action == Action::Back || action == Action::Pause) {
    // Back reaches the hook on every page, but Pause only on the game page or the pause page, so
    // Start does nothing elsewhere.
    const bool pauses = top == M::KeyOf<NewvsUIsGamesRuns>() || top == M::KeyOf<NewvUIsGamesPauses>();
    if (hooks.back && (action == Action::Back || pauses)) hooks.back();
    return;
  }
  if (FacesBoard(top)) {
    OnBoard(action);
  } else {
    OnPage(action);
  }
}

void NewvUIsKeysNavigations::OnBoard(Action action) {
  switch (action) {
    // Lines count up from the bottom, so up is +1. Clearing the focus lets the next Activate fall
    // through to the cursor.
    case Action::Up: focus.Clear(); cursor.Move(0, 1); return;
    case Action::Down: focus.Clear(); cursor.Move(0, -1); return;
    case Action::Left: focus.Clear(); cursor.Move(-1, 0); return;
    case Action::Right: focus.Clear(); cursor.Move(1, 0); return;
    // The filter leaves the board's own objects out of the steps, because they are reached with
    // the cursor.
    case Action::Next: focus.Step(1, OffBoard, true); return;
    case Action::Previous: focus.Step(-1, OffBoard, true); return;
    case Action::Activate:
      // A focused button wins over the cursor; the cell is acted on only when the focus had
      // nothing to activate.
      if (!focus.Activate()) cursor.Act();
      return;
    case Action::Hammer: PressGameButton(HammerPath); return;
    case Action::Rainbow: PressGameButton(RainbowPath); return;
    case Action::Fill: PressGameButton(FillPath); return;
    default: return;
  }
}

void NewvUIsKeysNavigations::OnPage(Action action) {
  switch (action) {
    // A page's controls form one sequence, so up and left both mean the previous one, and down and
    // right the next.
    case Action::Up: case Action::Left: case Action::Previous: focus.Step(-1, nullptr); return;
    case Action::Down: case Action::Right: case Action::Next: focus.Step(1, nullptr); return;
    case Action::Activate:
      // With no focus yet the first press shows it; a press acts only on what the player can see.
      if (!focus.Activate()) focus.Step(1, nullptr);
      return;
    // The tool actions belong to the board and are ignored on other pages.
    default: return;
  }
}

void NewvUIsKeysNavigations::PressGameButton(const char* path) {
  // Outside a round there is no page to search, so the press is dropped.
  NewvsUIsGamesRuns* runs = NewvMergesBoardsCursors::RoundPage();
  GameObject* page = runs ? runs->pageObject.Get() : nullptr;
  if (GameObject* button = page ? page->Find(path) : nullptr) engine::FocusNavigator::Press(*button);
}
