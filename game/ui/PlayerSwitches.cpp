#include "game/ui/PlayerSwitches.h"

bool PlayerSwitches::SoundOnNow() {
  const PlayerSwitches* switches = Current();
  return !switches || switches->SoundOn();
}

bool PlayerSwitches::MusicOnNow() {
  const PlayerSwitches* switches = Current();
  return !switches || switches->MusicOn();
}
