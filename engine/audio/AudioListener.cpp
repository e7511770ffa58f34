/*
 * Clamps the shared listener volume and pushes each change to the enabled sources, whose voices
 * hold an already multiplied volume. Enabling and disabling must stay paired for the listener
 * count to hold.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

int enabledListeners = 0;

}  // namespace

void AudioListener::SetVolume(float value) {
  volume = std::clamp(value, 0.0f, 1.0f);
  AudioSource::RefreshAllVolumes();
}

int AudioListener::EnabledCount() { return enabledListeners; }

void AudioListener::OnEnable() {
  if (++enabledListeners > 1) Log::Warning("[Audio] there are 2 audio listeners; there should be exactly one");
}

void AudioListener::OnDisable() { --enabledListeners; }

}  // namespace engine
