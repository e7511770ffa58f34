/*
 * Runs the engine in a real SDL window on a private X server and checks that mouse events reach a
 * button and that drawing pauses while the window is away. SetUp starts the server and points the
 * environment at it before the engine starts, and TearDown undoes this in reverse. The tests push
 * synthetic SDL events into the queue, and the next Engine::RunFrame handles them. Results are
 * read from a click counter or from the pixels of the window's surface. Without Xvfb the tests are
 * skipped.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstdint>
#include <utility>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRenderer.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/VirtualDisplay.h"

#if defined(__SANITIZE_ADDRESS__)
#define NUMBLE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. The check is nested because a compiler
// without that macro could not parse the call in a single condition.
#define NUMBLE_LEAK_CHECKED 1
#endif
#endif

#if defined(NUMBLE_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
// Declares a local object: allocations made on this thread until the end of the enclosing scope
// are not reported as leaks. The macro's place in a block therefore decides what is exempt.
#define NUMBLE_SYSTEM_ALLOCATIONS __lsan::ScopedDisabler systemAllocations
#else
#define NUMBLE_SYSTEM_ALLOCATIONS
#endif

namespace engine::testing {
namespace {

class WindowClickTest : public UiFixture {
 protected:
  // Both skips come before the environment is touched. The variables must be set before
  // UiFixture::SetUp, because SDL reads them when it picks its video and render drivers.
  void SetUp() override {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    server = std::make_unique<numble::testing::VirtualDisplay>("/usr/bin/Xvfb", "1024x1400x24");
    if (server->display.empty()) GTEST_SKIP() << "Xvfb did not start";
    const char* previous = std::getenv("DISPLAY");
    if (previous) oldDisplay = previous;
    setenv("DISPLAY", server->display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);  // the GL driver leaks on its own; the test is about input
    // The X11 video driver's system libraries (D-Bus) keep allocations for the process; they are not ours.
    NUMBLE_SYSTEM_ALLOCATIONS;
    UiFixture::SetUp();
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after a skip in SetUp. The engine was not started and no
    // variable was changed then, so there is nothing to undo.
    if (!server || server->display.empty()) return;
    UiFixture::TearDown();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_RENDER_DRIVER");
    // Empty means there was no DISPLAY to remember, so the variable is removed rather than set to
    // an empty string.
    if (oldDisplay.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", oldDisplay.c_str(), 1);
    }
    // The server goes last, since the engine needs its display until the window is closed.
    server.reset();
  }
  EngineOptions Options() override {
    EngineOptions options = UiFixture::Options();
    // The base fixture is headless; this makes the engine open a window.
    options.headless = false;
    return options;
  }

  std::unique_ptr<numble::testing::VirtualDisplay> server;
  std::string oldDisplay;
};

// Queues a left button event for the engine's window, in window pixels from the top left. Nothing
// happens until a frame reads the queue.
void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = SDL_GetWindowID(Engine::Window());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

TEST_F(WindowClickTest, AWindowTakesMouseClicksOnAButton) {
  ASSERT_NE(Engine::Window(), nullptr);
  GameObject* canvas = MakeCanvas();
  Image* image = MakeImage("Button_Start", canvas, {0, -300}, {400, 160}, {0.2f, 0.6f, 1, 1});
  int clicks = 0;
  image->gameObject().AddComponent<Button>()->OnClick().AddListener([&] { ++clicks; });
  {
    NUMBLE_SYSTEM_ALLOCATIONS;  // the first frame creates the renderer, loading the driver's libraries
    Engine::RunFrame();
  }
  ASSERT_NE(UiRenderer::WindowBackend(), nullptr);  // the frame was drawn into the window

  // The button's centre in window coordinates (y from the top).
  Canvas* c = canvas->GetComponent<Canvas>();
  RectTransform* rect = image->rectTransform();
  const Vec2 screen = c->WorldToScreen(rect->TransformPoint(rect->GetRect().Center()));
  const int x = static_cast<int>(screen.x);
  // The canvas counts y from the bottom and SDL from the top. On a screen 1104 high, a point 402
  // from the bottom becomes 702.
  const int y = Screen::Height() - static_cast<int>(screen.y);
  PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
  PushMouse(SDL_MOUSEBUTTONUP, x, y);
  Engine::RunFrame();
  EXPECT_EQ(clicks, 1);

  // A click beside the button reaches nothing.
  PushMouse(SDL_MOUSEBUTTONDOWN, 2, 2);
  PushMouse(SDL_MOUSEBUTTONUP, 2, 2);
  Engine::RunFrame();
  EXPECT_EQ(clicks, 1);
}

// Queues the notification alone: the real window is neither minimised nor out of focus, so what is
// tested is the engine's reaction to the event.
void PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(Engine::Window());
  e.window.event = event;
  SDL_PushEvent(&e);
}

// The window's own pixel at the window's centre, 0xRRGGBB.
std::uint32_t CentrePixel() {
  SDL_Surface* surface = SDL_GetWindowSurface(Engine::Window());
  // The pitch is in bytes, so the row is found through a byte pointer. The pixel is then read as
  // 32 bits, which requires a surface with four bytes per pixel; SDL_GetRGB takes care of the
  // channel order.
  const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + (surface->h / 2) * surface->pitch;
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(reinterpret_cast<const std::uint32_t*>(row)[surface->w / 2], surface->format, &r, &g, &b);
  return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

TEST_F(WindowClickTest, AWindowOutOfFocusOrMinimisedDrawsNothingAndCatchesUpOnReturn) {
  GameObject* canvas = MakeCanvas();
  Image* panel = MakeImage("Panel", canvas, {0, 0}, {600, 600}, {1, 0, 0, 1});
  {
    NUMBLE_SYSTEM_ALLOCATIONS;
    Engine::RunFrame();
  }
  EXPECT_EQ(CentrePixel(), 0xFF0000u);
  const std::pair<Uint8, Uint8> awayAndBack[] = {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                                                 {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}};
  // The colour expected in the window. Round one: red stays while the panel turns green, and green
  // appears on return. Round two: green stays while the panel turns blue, then blue appears.
  std::uint32_t shown = 0xFF0000u;
  for (const auto& [away, back] : awayAndBack) {
    PushWindowEvent(away);
    Engine::RunFrame();
    panel->SetColor(shown == 0xFF0000u ? Color{0, 1, 0, 1} : Color{0, 0, 1, 1});
    // A second frame, after the one that handled the event, gives the new colour a chance to be
    // drawn by mistake.
    Engine::RunFrame();
    EXPECT_EQ(CentrePixel(), shown) << "drawn while away (" << int{away} << ")";
    PushWindowEvent(back);
    Engine::RunFrame();
    shown = shown == 0xFF0000u ? 0x00FF00u : 0x0000FFu;
    EXPECT_EQ(CentrePixel(), shown) << "not drawn on return (" << int{back} << ")";
  }
}

}  // namespace
}  // namespace engine::testing
