#pragma once
#include <filesystem>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

class DamageTracker;
class RenderBackend;
class Texture;

// Draws the UI: every graphic in canvas order (CanvasOrder) through a render backend. In window mode it
// draws into the window each frame what changed since the last (DamageTracker): nothing, and no present,
// when nothing did; only the damaged areas on a target that keeps its pixels; everything otherwise. While
// the window is minimised or unfocused it draws nothing. Headless it draws nothing until a screenshot is
// asked for, which renders the current UI with SDL's software renderer at the chosen size.
class UiRenderer {
 public:
  static constexpr Color Background{0, 0, 0, 1};

  // Draws the UI as it is now into `backend`, laid out for the backend's size: all of it.
  static void Draw(RenderBackend& backend);
  // Draws what changed since the frame `tracker` saw last; false when nothing did (nothing drawn or shown).
  static bool DrawChanges(RenderBackend& backend, DamageTracker& tracker);
  // The layout-and-draw phase: draws into the window when there is one.
  static void Frame();
  // The window's events that lose what it shows (an exposure) ask for a full redraw.
  static void HandleSdlEvent(const SDL_Event& event);
  // The current UI rendered offscreen at width x height (default 650 x 1104); null when it cannot render.
  static std::shared_ptr<Texture> Capture(int width = 650, int height = 1104);
  // Capture written as a PNG; false (logged) on failure.
  static bool Screenshot(const std::filesystem::path& file, int width = 650, int height = 1104);
  // The window's backend, once a frame has been drawn in window mode.
  static RenderBackend* WindowBackend();
  // What draws the window ("" before its first frame), as the log line names it.
  static const std::string& WindowRenderer();
  struct CheckTotals {
    std::int64_t checked = 0;  // frames compared
    int differences = 0;       // frames whose pixels differed (each logged as an error)
  };
  // Headless: the next `frames` frames are drawn through the damage path offscreen, starting from a full
  // redraw, and each is compared with a full redraw (DamageCheck). The totals so far; nullopt with a window.
  static std::optional<CheckTotals> CheckDamage(int frames);
  // Drops the window renderer (the engine is shutting down).
  static void Reset();
};

}  // namespace engine
