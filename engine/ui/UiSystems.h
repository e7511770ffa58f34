#pragma once

namespace engine {

// The UI's part of the frame, registered by EngineSystems for every engine run: pointer events in the pointer
// phase, SDL input forwarded to the event system, window drawing in the layout-and-draw phase. When the engine
// shuts down it drops them, and the UI's per-run state (pointers, selection, the window renderer) goes with them.
class UiSystems {
 public:
  static void Register();
};

}  // namespace engine
