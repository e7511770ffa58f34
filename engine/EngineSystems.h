#pragma once

namespace engine {

// The one place the engine's rooms join the frame. Each engine run gets, in this order within each phase:
//   pointer events: the UI's pointer events (queued and SDL input), then whatever the app adds later;
//   tweens:         the tween manager;
//   layout and draw: the UI's layout and window drawing.
// A new engine system is added here, in its phase and place, never on first use.
class EngineSystems {
 public:
  // Subscribes to Engine::Started once per process, so every later Init adds the systems; registers them at
  // once when the engine already runs. The app calls it before Init, and so do the test fixtures.
  static void Install();
};

}  // namespace engine
