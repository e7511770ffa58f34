#pragma once
#include <filesystem>
#include <memory>

#include "engine/core/Math.h"

namespace engine {

class RenderBackend;
class Texture;

// Draws the UI: every graphic in canvas order (CanvasOrder) through a render backend. In window mode it
// draws each frame into the window; headless it draws nothing until a screenshot is asked for, which
// renders the current UI with SDL's software renderer at the chosen size.
class UiRenderer {
 public:
  static constexpr Color Background{0, 0, 0, 1};

  // Draws the UI as it is now into `backend`, laid out for the backend's size.
  static void Draw(RenderBackend& backend);
  // The layout-and-draw phase: draws into the window when there is one.
  static void Frame();
  // The current UI rendered offscreen at width x height (default 650 x 1104); null when it cannot render.
  static std::shared_ptr<Texture> Capture(int width = 650, int height = 1104);
  // Capture written as a PNG; false (logged) on failure.
  static bool Screenshot(const std::filesystem::path& file, int width = 650, int height = 1104);
  // The window's backend, once a frame has been drawn in window mode.
  static RenderBackend* WindowBackend();
  // Drops the window renderer (the engine is shutting down).
  static void Reset();
};

}  // namespace engine
