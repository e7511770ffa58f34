/*
 * Drives one main voice and a list of one-shot voices on the current audio backend. The source
 * keeps its own playback clock in unscaled time, banking the elapsed seconds at each pause, so the
 * position needs no query to the backend. Enabled sources sit in a shared list through which a
 * listener volume change reaches their voices.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Allocated once and never freed, so sources that go away during static teardown still find a
// valid list.
std::vector<AudioSource*>& Live() {
  static auto* live = new std::vector<AudioSource*>();
  return *live;
}

}  // namespace

// The clamp comes before the listener's factor: volume 0.5 with scale 3 is held to 1, and a
// listener at 0.5 then gives 0.5.
float AudioSource::EffectiveVolume(float scale) const {
  return mute ? 0.0f : std::clamp(volume * scale, 0.0f, 1.0f) * AudioListener::Volume();
}

void AudioSource::ApplyVolume() {
  AudioBackend& backend = Audio::Backend();
  if (voice) backend.SetVolume(voice, EffectiveVolume());
  for (const auto& shot : oneShots) backend.SetVolume(shot.voice, EffectiveVolume(shot.scale));
}

void AudioSource::SetVolume(float value) {
  volume = std::clamp(value, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::SetMute(bool value) {
  mute = value;
  ApplyVolume();
}

// The old voice and clock are cleared before the clip check, so Play without a clip, or on a
// disabled source, still ends the previous sound. One-shots keep sounding.
void AudioSource::Play() {
  AudioBackend& backend = Audio::Backend();
  if (voice) backend.Stop(voice);
  voice = 0;
  paused = false;
  playedBefore = 0;
  resumedAt = Time::UnscaledTime();
  if (!clip || !IsActiveAndEnabled()) return;
  voice = backend.Play(*clip, EffectiveVolume(), loop);
}

void AudioSource::Pause() {
  if (!voice || paused) return;
  playedBefore += Time::UnscaledTime() - resumedAt;
  paused = true;
  Audio::Backend().Pause(voice);
}

void AudioSource::UnPause() {
  if (!voice || !paused) return;
  paused = false;
  resumedAt = Time::UnscaledTime();
  Audio::Backend().Resume(voice);
}

void AudioSource::Stop() {
  AudioBackend& backend = Audio::Backend();
  if (voice) backend.Stop(voice);
  for (const auto& shot : oneShots) backend.Stop(shot.voice);
  oneShots.clear();
  voice = 0;
  paused = false;
  playedBefore = 0;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !IsActiveAndEnabled()) return;
  AudioBackend& backend = Audio::Backend();
  // Finished one-shots are dropped here, so the list does not grow with every shot played.
  std::erase_if(oneShots, [&](const OneShot& s) { return !backend.IsAlive(s.voice); });
  if (const auto v = backend.Play(*oneShot, EffectiveVolume(volumeScale), false)) oneShots.push_back({v, volumeScale});
}

bool AudioSource::IsPlaying() const { return voice && !paused && Audio::Backend().IsPlaying(voice); }

// A clip that played out keeps its voice number, so a non-looping one reports its full length
// until Stop or the next Play.
float AudioSource::Time() const {
  if (!voice || !clip) return 0;
  // Started at 10, paused at 13 and resumed at 20, the source has played 3 + 2 = 5 seconds at 22.
  // A 4-second clip then reports 1 when looping and 4 otherwise.
  double played = playedBefore + (paused ? 0.0 : engine::Time::UnscaledTime() - resumedAt);
  const double length = clip->Length();
  if (length > 0) played = loop ? std::fmod(played, length) : std::min(played, length);
  return static_cast<float>(played);
}

int AudioSource::OneShotCount() const {
  const AudioBackend& backend = Audio::Backend();
  return static_cast<int>(
      std::count_if(oneShots.begin(), oneShots.end(), [&](const OneShot& s) { return backend.IsPlaying(s.voice); }));
}

void AudioSource::RefreshAllVolumes() {
  for (AudioSource* source : Live()) source->ApplyVolume();
}

void AudioSource::OnEnable() {
  Live().push_back(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Only leaves the shared list, so no stale pointer remains there; this does nothing if OnDisable
// already removed it.
void AudioSource::OnDestroy() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

}  // namespace engine
