#pragma once

namespace engine {

// When the next frame may start, on a fixed grid of frame periods. A frame that ends in time waits for the
// next slot; a late one lets the next frame start at once, in the slot it fell into, and the frame after it
// waits for the following slot: no burst of frames to catch up, and no new grid started from the late frame,
// so the cadence neither doubles nor drifts. Pure arithmetic on the seconds it is given, so it is tested with
// a made-up clock.
class FramePacer {
 public:
  // Starts the grid at `now`.
  void Reset(double now);
  // The time the next frame may start, for a frame ending at `now` at `period` seconds a frame; `now` or
  // later. A new period takes effect from the current frame's slot.
  double NextStart(double now, double period);

 private:
  double slot = 0;  // the start of the slot the current frame belongs to
};

}  // namespace engine
