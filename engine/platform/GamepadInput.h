#pragma once
#include <cstdint>

#include "engine/core/Event.h"

union SDL_Event;

namespace engine {

// Game controllers through SDL's game controller API: every controller plugged in (at start or while the
// app runs) is opened as soon as SDL reports it and closed when it goes. Presses come out as Pressed, one
// per press: the d-pad and the left stick as the four directions (the stick presses once it leans past
// StickPress and presses again only after it came back under StickRelease), the face, shoulder, start and
// back buttons as themselves.
class GamepadInput {
 public:
  enum class Button { Up, Down, Left, Right, A, B, X, Y, Start, Back, LeftShoulder, RightShoulder };

  static constexpr std::int16_t StickPress = 16000;   // axis value (of 32767) that counts as a lean
  static constexpr std::int16_t StickRelease = 8000;  // back under this, the stick is at rest again

  // Starts SDL's controller subsystem and follows its events; call after Engine::Init. False (logged) when
  // SDL cannot start it: the game then plays without controllers.
  static bool Install();
  static bool Installed() { return installed; }
  // Controllers open now.
  static int OpenCount();
  // Plugs a virtual controller with every button and axis of a game controller into SDL's virtual joystick
  // driver (the console's pad and the tests); its device index, or negative with SDL_GetError set.
  static int AttachVirtual(const char* name);

  static inline Event<Button> Pressed;

  // Maps one SDL event; what it pressed is raised on Pressed. Exposed for the stick's hysteresis tests.
  static void Handle(const SDL_Event& event);

 private:
  static void Uninstall();

  static inline bool installed = false;
};

}  // namespace engine
