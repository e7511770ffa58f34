#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/platform/GamepadInput.h"
#include "engine/ui/FocusNavigator.h"
#include "game/screens/NewvMergesBoardsCursors.h"

union SDL_Event;

// Keyboard and gamepad play. On the board (the game page, its tool mask and the tutorial): arrows or WASD
// (d-pad, stick) move the board cursor, Space or Enter (A) drops the front card on it or uses the armed tool
// there, H (X) presses the hammer, R (Y) the rainbow, F (Back) the fill button. On every page Tab and
// Shift+Tab (the shoulder buttons) move a visible focus between the buttons a tap would reach, arrows do
// so too off the board, and Enter (A) presses the focused button; on the board Tab walks the page's buttons
// and returns to the cursor after the last. Escape stays with the back key; B is back too and Start is
// back on the game and pause pages (it pauses and resumes). Every press goes through the pointer event
// system as a tap or a drag, so the pages' own rules apply.
class NewvUIsKeysNavigations : public engine::Component {
 public:
  struct Hooks {
    std::function<std::string()> back;  // the back key's press
    std::function<bool()> takesReturn;  // a panel answers Return itself (the payment panel pays)
  };

  static constexpr const char* ObjectName = "KeysNavigation";
  static constexpr int RingOrder = 32100;  // the focus ring: above every page and panel, whose buttons it marks
  static constexpr int CursorOrder = 10;   // the board cursor: above the tutorial's lifted cells and fingers

  // Installs the navigation for this engine run (after Engine::Init and GamepadInput::Install).
  static NewvUIsKeysNavigations& Install(Hooks hooks);
  static NewvUIsKeysNavigations* Existing();

  // The focused control while reachable; null otherwise.
  engine::GameObject* Focused() { return focus.Focused(); }
  // The board cursor while it shows on the board the player faces.
  std::optional<NewvMergesBoardsCursors::Place> Cursor();

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  enum class Action { Up, Down, Left, Right, Next, Previous, Activate, Hammer, Rainbow, Fill, Back, Pause };

  void OnSdlEvent(const SDL_Event& event);
  void OnPad(engine::GamepadInput::Button button);
  void Perform(Action action);
  void OnBoard(Action action);
  void OnPage(Action action);
  // The game page's button at `path`, pressed as a tap when reachable.
  static void PressGameButton(const char* path);
  // What the player faces: the focus's scope, and whether that is the board.
  static std::string Scope(const std::string& top);
  static bool FacesBoard(const std::string& top);
  static bool Typing();

  Hooks hooks;
  engine::FocusNavigator focus;
  NewvMergesBoardsCursors cursor;
  engine::Event<const SDL_Event&>::Token sdlToken = 0;
  engine::Event<engine::GamepadInput::Button>::Token padToken = 0;
};
