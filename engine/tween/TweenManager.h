#pragma once
#include <memory>
#include <vector>

namespace engine {

class Tween;

// Owns the running tweens and advances them in the engine's tween phase (after routines resumed), each on
// its own clock (scaled frame time, or unscaled). A tween starts advancing in the frame after the one it
// was made in, so a 0.5 s tween made at frame time t ends in the first frame at or after t + 0.5.
class TweenManager {
 public:
  static void Add(const std::shared_ptr<Tween>& tween);
  // Advances every tween by one frame; the engine calls it once per frame.
  static void Update();
  // Puts Update into the tweens phase of this engine run; EngineSystems calls it.
  static void RegisterSystem();

  // Stops every tween bound to `target` (its id, or the object it is bound to); `complete` first jumps
  // them to their end and calls back. Returns how many were stopped.
  static int Kill(const void* target, bool complete = false);
  // Stops every tween where it is, without calling back (unless `complete`).
  static int KillAll(bool complete = false);
  static bool IsTweening(const void* target);
  static int ActiveCount();
  // Forgets every tween without touching the values (end of an engine run).
  static void Clear();

 private:
  static std::vector<std::shared_ptr<Tween>>& Running();
};

}  // namespace engine
