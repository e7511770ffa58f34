/*
 * Asks the source anew on every call; the null test is `!switches ||` where the default is on and
 * `switches &&` where it is off.
 */
#include "game/ui/PlayerSwitches.h"

bool PlayerSwitches::SoundOnNow() {
  const PlayerSwitches* switches = Current();
  return !switches || switches->SoundOn();
}

bool PlayerSwitches::ReducedMotionNow() {
  const PlayerSwitches* switches = Current();
  return switches && switches->ReducedMotionOn();
}

bool PlayerSwitches::MusicOnNow() {
  const PlayerSwitches* switches = Current();
  return !switches || switches->MusicOn();
}
