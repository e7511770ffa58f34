#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;

// A two-dimensional sound source. Play starts the clip from the beginning (stopping what it played);
// Pause and UnPause hold and continue it; Stop ends it (and its one-shots), so the next Play starts over.
// PlayOneShot plays a clip once on top of whatever plays. Mute silences without stopping. Disabling or
// destroying the source stops it. playOnAwake (off by default) plays the clip when the source is enabled.
class AudioSource : public Component {
 public:
  const std::shared_ptr<AudioClip>& Clip() const { return clip; }
  void SetClip(std::shared_ptr<AudioClip> value) { clip = std::move(value); }
  bool Loop() const { return loop; }
  void SetLoop(bool value) { loop = value; }
  float Volume() const { return volume; }
  void SetVolume(float value);
  bool Mute() const { return mute; }
  void SetMute(bool value);
  bool PlayOnAwake() const { return playOnAwake; }
  void SetPlayOnAwake(bool value) { playOnAwake = value; }

  void Play();
  void Pause();
  void UnPause();
  void Stop();
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
  // The clip is audible now (not paused, not stopped, not played out).
  bool IsPlaying() const;
  bool IsPaused() const { return paused; }
  // Seconds into the clip (pauses excluded; loops wrap), 0 when stopped.
  float Time() const;
  // One-shots still sounding.
  int OneShotCount() const;

  // Applies the listener's volume change to every source.
  static void RefreshAllVolumes();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float EffectiveVolume(float scale = 1) const;
  void ApplyVolume();

  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  float volume = 1;  // 0..1
  bool mute = false;
  bool playOnAwake = false;
  AudioBackend::Voice voice = 0;
  bool paused = false;
  double playedBefore = 0;  // seconds of the clip played before the last start or resume
  double resumedAt = 0;     // unscaled seconds at the last start or resume
  struct OneShot {
    AudioBackend::Voice voice;
    float scale;
  };
  std::vector<OneShot> oneShots;
};

}  // namespace engine
