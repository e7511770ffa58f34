#pragma once
#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

// SDL_mixer backend: each voice is a mixer channel playing a decoded chunk (WAV or OGG). Implements play,
// pause, resume, stop, volume and state per voice. Does not implement: music streaming, positional
// audio (all sources are two-dimensional), effects.
class SdlMixerBackend final : public AudioBackend {
 public:
  // Opens the audio device; null (logged) when there is none.
  static std::unique_ptr<SdlMixerBackend> Open();
  ~SdlMixerBackend() override;

  std::string Name() const override { return "sdl_mixer"; }
  Voice Play(AudioClip& clip, float volume, bool loop) override;
  void Pause(Voice voice) override;
  void Resume(Voice voice) override;
  void Stop(Voice voice) override;
  void SetVolume(Voice voice, float volume) override;
  bool IsPlaying(Voice voice) const override;
  bool IsAlive(Voice voice) const override;

 private:
  SdlMixerBackend() = default;
  // The channel of a voice that still owns it, or -1.
  int ChannelOf(Voice voice) const;

  std::map<int, Voice> channelVoice;  // channel -> voice that last started on it
  Voice last = 0;
};

}  // namespace engine
