#pragma once
#include <cstdint>
#include <string>

namespace engine {

class AudioClip;

// Where sources play their clips. A voice is one playing instance of a clip. Implementations:
// SdlMixerBackend (SDL_mixer channels) and SilentAudioBackend (no sound; records what was played).
class AudioBackend {
 public:
  using Voice = std::uint64_t;  // 0: none

  virtual ~AudioBackend() = default;
  virtual std::string Name() const = 0;
  // Starts `clip`; 0 when it cannot be played. Volume 0..1.
  virtual Voice Play(AudioClip& clip, float volume, bool loop) = 0;
  virtual void Pause(Voice voice) = 0;
  virtual void Resume(Voice voice) = 0;
  virtual void Stop(Voice voice) = 0;
  virtual void SetVolume(Voice voice, float volume) = 0;
  // Audible now: started, not paused, not stopped and not played to its end.
  virtual bool IsPlaying(Voice voice) const = 0;
  // Started and not yet stopped or finished (paused voices count).
  virtual bool IsAlive(Voice voice) const = 0;
};

}  // namespace engine
