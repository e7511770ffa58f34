#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

// The frame counter in the bottom-left corner (--show-fps): frames per second over the last half second of
// real time, the median and 99th percentile of the time the last 300 frames worked (their pacing's sleep left
// out), and what draws the window. It sits on its own overlay canvas above everything, survives scene loads
// (a logout rebuild keeps it) and takes no pointer input.
class FpsOverlay : public engine::Component {
 public:
  static constexpr const char* ObjectName = "FpsOverlay";
  static constexpr int SortingOrder = 32000;  // above the host's panels and the toasts
  static constexpr double Window = 0.5;       // seconds of real time per reading
  static constexpr std::size_t TailFrames = 300;  // frame work times the figures are taken over

  // Creates the overlay once; later calls return the same one.
  static FpsOverlay* Show();
  // What the counter shows now ("60 fps  work 1.25 ms  p99 4.10 ms  <renderer>"; "" before the first reading).
  const std::string& Reading() const;

 protected:
  void Update() override;

 private:
  engine::Handle<engine::Text> label;
  double windowStart = -1;  // unscaled seconds at the start of the reading
  std::int64_t frames = 0;  // frames counted in the reading
  std::vector<double> times;  // the last TailFrames frame work times, seconds, oldest overwritten first
  std::size_t nextTime = 0;

  void Record(double seconds);
  // The time below which `percent` of the recorded frames worked.
  double Percentile(int percent) const;
};
