#include "engine/core/FramePacer.h"

#include <cmath>

namespace engine {

void FramePacer::Reset(double now) { slot = now; }

double FramePacer::NextStart(double now, double period) {
  const double due = slot + period;
  if (now <= due) {
    slot = due;
    return due;
  }
  // Late: the next frame runs now, in the slot `now` falls in.
  slot = due + std::floor((now - due) / period) * period;
  return now;
}

}  // namespace engine
