/*
 * Adds the time-out to a reading of each clock at construction, so Passed only compares and
 * changes no state.
 */
#include "engine/core/WorkDeadline.h"

#include "engine/core/Time.h"

namespace engine {

WorkDeadline::WorkDeadline(double seconds)
    : frameDeadline(Time::RealtimeSinceStartup() + seconds), wallDeadline(Time::WallSinceStartup() + seconds) {}

bool WorkDeadline::Passed() const {
  return Time::RealtimeSinceStartup() > frameDeadline && Time::WallSinceStartup() > wallDeadline;
}

}  // namespace engine
