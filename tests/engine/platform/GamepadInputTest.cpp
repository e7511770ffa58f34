/*
 * Drives gamepad input both through a virtual SDL controller and through hand-built axis events,
 * collecting the resulting presses in order. Button tests change the device state and run a frame
 * so that the engine picks it up. The stick test passes events straight to the handler, which
 * makes each step exact and needs no frame between them.
 */
#include "engine/platform/GamepadInput.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "engine/core/Engine.h"
#include "tests/engine/core/EngineFixture.h"

namespace engine::testing {
namespace {

using Button = GamepadInput::Button;

class GamepadInputTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_TRUE(GamepadInput::Install());
    // The callback captures the fixture and appends to its list, so tests can compare the whole
    // sequence.
    GamepadInput::Pressed.Subscribe([this](Button button) { presses.push_back(button); });
  }

  // A virtual controller plugged in now, held open to set its state.
  void Plug() {
    device = GamepadInput::AttachVirtual("Test controller");
    ASSERT_GE(device, 0) << SDL_GetError();
    // Opening takes the device index, while events carry the instance id, which is a different
    // number.
    joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
  }
  void Unplug() {
    // The handle is closed before its device is detached, and nulled so that TearDown does not
    // unplug twice.
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    joystick = nullptr;
  }
  void TearDown() override {
    if (joystick) Unplug();
    EngineFixture::TearDown();
  }

  static SDL_Event Axis(SDL_GameControllerAxis axis, Sint16 value, SDL_JoystickID which) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = which;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = value;
    return event;
  }

  std::vector<Button> presses;
  int device = -1;
  SDL_Joystick* joystick = nullptr;
};

TEST_F(GamepadInputTest, AControllerPluggedInWhileRunningIsOpenedAndItsButtonsPressAtOnce) {
  Engine::RunFrames(2);
  EXPECT_EQ(GamepadInput::OpenCount(), 0);
  Plug();
  // One frame is enough for the new controller to be noticed and opened.
  Engine::RunFrame();
  EXPECT_EQ(GamepadInput::OpenCount(), 1);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  Engine::RunFrame();
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  Engine::RunFrame();
  // A release and a new press fall in the same frame, and only the press is reported.
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
  Engine::RunFrame();
  EXPECT_EQ(presses, (std::vector<Button>{Button::A, Button::Left, Button::Start}));  // releases press nothing
  Unplug();
  Engine::RunFrame();
  EXPECT_EQ(GamepadInput::OpenCount(), 0);
}

TEST_F(GamepadInputTest, TheStickPressesOncePerLeanAndAgainOnlyAfterComingBackToRest) {
  Plug();
  Engine::RunFrame();
  ASSERT_EQ(GamepadInput::OpenCount(), 1);
  presses.clear();  // the controller's first report of its resting axes presses nothing either
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
  // SDL's y axis grows downwards, so -20000 is Up and 17000 is Down. The x axis stays at -30000
  // during the y steps without pressing Left again, so a held axis does not disturb the other.
  const struct {
    SDL_GameControllerAxis axis;
    Sint16 value;
  } path[] = {{SDL_CONTROLLER_AXIS_LEFTX, 12000},  {SDL_CONTROLLER_AXIS_LEFTX, 20000},   // lean right: one press
              {SDL_CONTROLLER_AXIS_LEFTX, 32767},  {SDL_CONTROLLER_AXIS_LEFTX, 9000},    // still leaning
              {SDL_CONTROLLER_AXIS_LEFTX, 7000},   {SDL_CONTROLLER_AXIS_LEFTX, -30000},  // rest, then left
              {SDL_CONTROLLER_AXIS_LEFTY, -20000}, {SDL_CONTROLLER_AXIS_LEFTY, 0},       // up
              {SDL_CONTROLLER_AXIS_LEFTY, 17000},  {SDL_CONTROLLER_AXIS_RIGHTX, 32767}};  // down; right stick ignored
  for (const auto& step : path) GamepadInput::Handle(Axis(step.axis, step.value, id));
  EXPECT_EQ(presses, (std::vector<Button>{Button::Right, Button::Left, Button::Up, Button::Down}));
  // Motion from a controller that is not open is no press.
  GamepadInput::Handle(Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767, id + 100));
  // The id matches no open controller, so even a full lean leaves the count at four.
  EXPECT_EQ(presses.size(), 4u);
}

}  // namespace
}  // namespace engine::testing
