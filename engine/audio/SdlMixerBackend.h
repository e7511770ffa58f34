#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

class MixerChunk;

// SDL_mixer backend: each voice is a mixer channel playing a decoded chunk (WAV or OGG). Implements play,
// pause, resume, stop, volume and state per voice. A clip is decoded off the frame the first time it plays
// (MixerChunk); its voice counts as started meanwhile, keeps what is asked of it (pause, volume, stop) and
// takes a channel at the first frame after the decode. Does not implement: music streaming, positional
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
  // Gives the voices whose clip has been decoded since their play a channel; run at the start of every frame.
  void StartDecoded();

 private:
  struct Waiting {
    std::shared_ptr<MixerChunk> chunk;
    float volume = 1;
    bool loop = false;
    bool paused = false;
  };

  SdlMixerBackend();
  // The clip's decoded sound, its decode started on first use.
  std::shared_ptr<MixerChunk> ChunkOf(AudioClip& clip);
  void Start(Voice voice, const Waiting& waiting);
  Waiting* Decoding(Voice voice);
  // The channel of a voice that still owns it, or -1.
  int ChannelOf(Voice voice) const;

  std::map<int, Voice> channelVoice;  // channel -> voice that last started on it
  std::map<Voice, Waiting> decoding;  // voices played before their clip was decoded
  std::vector<std::weak_ptr<MixerChunk>> chunks;  // every decode started, waited for before the device closes
  Voice last = 0;
  Engine::SystemToken frameStart;
};

}  // namespace engine
