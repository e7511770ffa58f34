/*
 * Turns SDL controller events into Pressed events. Install starts SDL's subsystem and subscribes
 * Handle to the engine's event stream; Handle then opens and closes controllers as they come and
 * go, and translates button and left stick events. Open controllers live in one map that has no
 * lock, so event handling and OpenCount belong on the same thread. Uninstall runs when the engine
 * stops and undoes all of this while SDL is still up.
 */
#include "engine/platform/GamepadInput.h"

#include <SDL2/SDL.h>

#include <map>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using Button = GamepadInput::Button;

// One open controller with the state of its stick. The two axes are tracked apart, so a diagonal
// lean presses two directions.
struct Pad {
  SDL_GameController* controller = nullptr;
  std::optional<Button> leanX;  // the stick's lean that pressed, until it comes back to rest
  std::optional<Button> leanY;
};

// Keyed by SDL's instance id, which stays with a controller while it is connected; a device index
// can shift when another one goes.
std::map<SDL_JoystickID, Pad>& Pads() {
  static std::map<SDL_JoystickID, Pad> pads;
  return pads;
}

Event<const SDL_Event&>::Token sdlToken = 0;

std::optional<Button> FromController(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Button::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Button::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Button::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Button::Right;
    case SDL_CONTROLLER_BUTTON_A: return Button::A;
    case SDL_CONTROLLER_BUTTON_B: return Button::B;
    case SDL_CONTROLLER_BUTTON_X: return Button::X;
    case SDL_CONTROLLER_BUTTON_Y: return Button::Y;
    case SDL_CONTROLLER_BUTTON_START: return Button::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return Button::Back;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Button::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Button::RightShoulder;
    default: return std::nullopt;
  }
}

// Takes a device index, unlike Close, which takes an instance id. A failed open leaves no entry
// behind, so later axis events from that device are ignored.
void Open(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    Log::Warning(std::string("A game controller could not be opened: ") + SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  Pad& pad = Pads()[id];
  if (pad.controller) {
    SDL_GameControllerClose(controller);  // already open: SDL counts the second open, so give it back
    return;
  }
  pad.controller = controller;
  const char* name = SDL_GameControllerName(controller);
  Log::Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

void Close(SDL_JoystickID id) {
  const auto found = Pads().find(id);
  if (found == Pads().end()) return;
  if (found->second.controller) SDL_GameControllerClose(found->second.controller);
  Pads().erase(found);
  Log::Info("Game controller disconnected");
}

// A lean of the stick presses once; it presses again only after it came back to rest.
void Lean(std::optional<Button>& lean, Sint16 value, Button negative, Button positive) {
  // Held as an int because the lowest axis value, -32768, has the magnitude 32768, which Sint16
  // cannot hold.
  const int magnitude = value < 0 ? -static_cast<int>(value) : value;
  // While a lean is held, just the release is checked. The values 17000, 12000, 20000, 7000, 16000
  // press at the first and the last; a jump from -20000 to 20000 presses nothing until a value
  // under 8000 has been seen.
  if (lean) {
    if (magnitude < GamepadInput::StickRelease) lean.reset();
    return;
  }
  if (magnitude < GamepadInput::StickPress) return;
  lean = value < 0 ? negative : positive;
  GamepadInput::Pressed.Invoke(*lean);
}

}  // namespace

// Calling it again while installed changes nothing. After a failure nothing is subscribed, so a
// later call can try again.
bool GamepadInput::Install() {
  if (installed) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("Game controllers are not available: ") + SDL_GetError());
    return false;
  }
  installed = true;
  sdlToken = Engine::SdlEvent.Subscribe([](const SDL_Event& event) { Handle(event); });
  // Before the engine ends SDL: the controllers go back and the subsystem with them.
  static const auto stopping = Engine::Stopping.Subscribe([] { Uninstall(); });
  (void)stopping;
  return true;
}

// Controllers are closed before their subsystem quits, since their handles end with it. Listeners
// of Pressed are dropped too and must subscribe again after another Install.
void GamepadInput::Uninstall() {
  if (!installed) return;
  for (auto& [id, pad] : Pads()) {
    if (pad.controller) SDL_GameControllerClose(pad.controller);
  }
  Pads().clear();
  Engine::SdlEvent.Unsubscribe(sdlToken);
  sdlToken = 0;
  Pressed.Clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  installed = false;
}

// Just attaches the device; it gets its entry in the map when SDL's added event reaches Handle, as
// a real one does.
int GamepadInput::AttachVirtual(const char* name) {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = name;
  return SDL_JoystickAttachVirtualEx(&desc);
}

int GamepadInput::OpenCount() { return static_cast<int>(Pads().size()); }

void GamepadInput::Handle(const SDL_Event& event) {
  switch (event.type) {
    // For the added event SDL puts a device index in which, for the removed event an instance id.
    case SDL_CONTROLLERDEVICEADDED: Open(event.cdevice.which); return;
    case SDL_CONTROLLERDEVICEREMOVED: Close(event.cdevice.which); return;
    case SDL_CONTROLLERBUTTONDOWN:
      if (const auto button = FromController(event.cbutton.button)) Pressed.Invoke(*button);
      return;
    case SDL_CONTROLLERAXISMOTION: {
      const auto found = Pads().find(event.caxis.which);
      if (found == Pads().end()) return;
      Pad& pad = found->second;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) Lean(pad.leanX, event.caxis.value, Button::Left, Button::Right);
      // SDL's vertical axis grows downwards, so a negative value is Up.
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) Lean(pad.leanY, event.caxis.value, Button::Up, Button::Down);
      return;
    }
    default: return;
  }
}

}  // namespace engine
