/*
 * Drives one virtual SDL controller from the console and reports where the keyboard and gamepad
 * focus is. Pad picks the action from its words; attaching fills the file's single controller
 * record, which the button and lean commands need and Detach clears. Presses, leans and attaching
 * answer through checks that wait for frames to pass, so the game has had a chance to see the
 * change before the reply goes out.
 */
#include "app/GamepadCommands.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <utility>

#include "app/AutomationConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/GamepadInput.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/screens/NewvMergesBoardsHints.h"
#include "game/screens/NewvUIsKeysNavigations.h"
#include "game/screens/NewvUIsTopsPages.h"

namespace {

using Json = AutomationConsole::Json;
using Args = AutomationConsole::Args;
using Outcome = AutomationConsole::Outcome;

// The index and the open handle belong together: Attach sets both, and Detach needs both to close
// and unplug the device.
struct Virtual {
  int deviceIndex = -1;
  SDL_Joystick* joystick = nullptr;  // held open to set its state
};
// A null joystick means that nothing is attached, which is the test used throughout this file.
Virtual pad;

struct Named {
  const char* name;
  SDL_GameControllerButton button;
};
constexpr Named Buttons[] = {
    {"a", SDL_CONTROLLER_BUTTON_A},           {"b", SDL_CONTROLLER_BUTTON_B},
    {"x", SDL_CONTROLLER_BUTTON_X},           {"y", SDL_CONTROLLER_BUTTON_Y},
    {"start", SDL_CONTROLLER_BUTTON_START},   {"back", SDL_CONTROLLER_BUTTON_BACK},
    {"lb", SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, {"rb", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},    {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

// A full deflection of one stick axis. SDL's vertical axis grows downwards, so up is the negative
// value.
struct Lean {
  const char* name;
  SDL_GameControllerAxis axis;
  Sint16 value;
};
constexpr Lean Leans[] = {{"up", SDL_CONTROLLER_AXIS_LEFTY, -32767},
                          {"down", SDL_CONTROLLER_AXIS_LEFTY, 32767},
                          {"left", SDL_CONTROLLER_AXIS_LEFTX, -32767},
                          {"right", SDL_CONTROLLER_AXIS_LEFTX, 32767}};

Json Opened() { return AutomationConsole::OkReply({{"opened", engine::GamepadInput::OpenCount()}}); }

// Plugs the device in and then waits for the count of open controllers to rise. Each failure is
// answered before pad is filled, so pad describes a device that was really opened here.
Outcome Attach() {
  if (!engine::GamepadInput::Installed()) return AutomationConsole::Fail("game controllers are not available");
  if (pad.joystick) return AutomationConsole::Fail("a virtual controller is attached already");
  const int index = engine::GamepadInput::AttachVirtual("Numble virtual controller");
  SDL_Joystick* joystick = index < 0 ? nullptr : SDL_JoystickOpen(index);
  if (!joystick) {
    // The device exists although it could not be opened, so it is unplugged here; pad does not
    // know it yet and Detach would skip it.
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    return AutomationConsole::Fail(std::string("cannot attach a virtual controller: ") + SDL_GetError());
  }
  // Stored before the wait, so a reply that comes after the frame limit still leaves a controller
  // that can be used and detached.
  pad = {index, joystick};
  const int before = engine::GamepadInput::OpenCount();
  const std::int64_t start = engine::Time::FrameCount();
  return AutomationConsole::Wait([before, start]() -> std::optional<Json> {
    // Compared with the count taken at the start, since real controllers may be open too: with one
    // open before, the wait ends at two.
    const bool opened = engine::GamepadInput::OpenCount() > before;
    if (!opened && engine::Time::FrameCount() < start + GamepadCommands::PlugFrames) return std::nullopt;
    return Opened();
  });
}

// Sets a state, lets one frame see it, puts it back and lets the next frame see that.
Outcome PressAndRelease(std::function<void(bool)> set) {
  set(true);
  const std::int64_t start = engine::Time::FrameCount();
  // The lambda is mutable because it remembers whether the release was done. Pressed at frame 10,
  // the state is put back by the check at frame 11, and the reply comes at frame 12, after a frame
  // has run with the button up.
  return AutomationConsole::Wait([set = std::move(set), start, released = false]() mutable -> std::optional<Json> {
    const std::int64_t frames = engine::Time::FrameCount() - start;
    if (frames >= 1 && !released) {
      set(false);
      released = true;
    }
    if (frames < 2) return std::nullopt;
    return AutomationConsole::OkReply({{"frame", engine::Time::FrameCount()}});
  });
}

// Words that match no button, direction or command fall through every branch to the usage text.
Outcome Pad(const Args& args) {
  const auto& w = args.words;
  const char* usage = "usage: pad attach | pad detach | pad BUTTON | pad lean up|down|left|right";
  if (w.size() == 1 && w[0] == "attach") return Attach();
  if (w.size() == 1 && w[0] == "detach") {
    // Handled before the test for an attached controller, so detaching twice is not an error and
    // simply reports the open count.
    GamepadCommands::Detach();
    return {Opened(), {}};
  }
  if (!pad.joystick && !w.empty()) return AutomationConsole::Fail("no virtual controller is attached (pad attach)");
  SDL_Joystick* joystick = pad.joystick;
  if (w.size() == 1) {
    for (const Named& named : Buttons) {
      if (w[0] != named.name) continue;
      // The button is copied into the lambda, which is called again on later frames. Its SDL
      // controller number serves directly as the joystick's button index, so the virtual device
      // has to number its buttons in that order.
      return PressAndRelease([joystick, button = named.button](bool down) {
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
      });
    }
  }
  if (w.size() == 2 && w[0] == "lean") {
    for (const Lean& lean : Leans) {
      if (w[1] != lean.name) continue;
      return PressAndRelease([joystick, lean](bool leaning) {
        SDL_JoystickSetVirtualAxis(joystick, lean.axis, leaning ? lean.value : 0);
      });
    }
  }
  return AutomationConsole::Fail(usage);
}

Json PlaceJson(const std::optional<NewvMergesBoardsRules::Place>& place) {
  return place ? Json::array({place->column, place->line}) : Json(nullptr);
}

// Answers at once. Navigation and hints are looked up without being created, so when either does
// not exist its fields become null, or 0 for rested.
Outcome Focus(const Args&) {
  NewvUIsKeysNavigations* navigation = NewvUIsKeysNavigations::Existing();
  const NewvMergesBoardsHints* hints = NewvMergesBoardsHints::Existing();
  engine::GameObject* focused = navigation ? navigation->Focused() : nullptr;
  return AutomationConsole::Ok({{"top", NewvUIsTopsPages::Name()},
                                {"focus", focused ? Json(engine::UiConsoleCommands::PathOf(*focused)) : Json(nullptr)},
                                {"cursor", PlaceJson(navigation ? navigation->Cursor() : std::nullopt)},
                                {"hint", PlaceJson(hints ? hints->Shown() : std::nullopt)},
                                {"rested", hints ? hints->Rested() : 0.0f}});
}

}  // namespace

void GamepadCommands::Detach() {
  // Makes a repeated call harmless, as when the app ends after "pad detach".
  if (!pad.joystick) return;
  // The handle is closed while its device is still plugged in; clearing pad afterwards lets Attach
  // work again.
  SDL_JoystickClose(pad.joystick);
  SDL_JoystickDetachVirtual(pad.deviceIndex);
  pad = {};
}

void GamepadCommands::Register(AutomationConsole& console) {
  console.Register("pad", Pad);
  console.Register("focus", Focus);
}
