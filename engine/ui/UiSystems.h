#pragma once

namespace engine {

// Hooks the UI into the frame on first use (a canvas, graphic, raycaster or event system being created, or
// input being injected): pointer events in the pointer phase, SDL input forwarded to the event system,
// window drawing in the layout-and-draw phase. When the engine shuts down it drops them, and the UI's
// per-run state (pointers, selection, the window renderer) goes with them; the next use hooks in again.
class UiSystems {
 public:
  static void Ensure();
};

}  // namespace engine
