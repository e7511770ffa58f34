#pragma once

namespace engine {

// App-level facts and requests, as the game sees them.
class Application {
 public:
  // Frames per second the loop paces to with the real clock; 0 or less: unpaced.
  static void SetTargetFrameRate(int fps) { targetFrameRate = fps; }
  static int TargetFrameRate() { return targetFrameRate; }
  static void Quit();
  static bool IsHeadless();
  static bool IsEditor();
  static bool IsPaused() { return paused; }  // minimised; between OnApplicationPause(true) and (false)
  static bool IsFocused() { return focused; }

 private:
  friend class Engine;
  static inline int targetFrameRate = 60;
  static inline bool paused = false;
  static inline bool focused = true;
};

}  // namespace engine
