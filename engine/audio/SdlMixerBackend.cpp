#include "engine/audio/SdlMixerBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AlsaMessages.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int Channels = 32;

int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

Mix_Chunk* ChunkOf(AudioClip& clip) {
  if (clip.backendData) return static_cast<Mix_Chunk*>(clip.backendData.get());
  SDL_RWops* rw = SDL_RWFromConstMem(clip.Bytes().data(), static_cast<int>(clip.Bytes().size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    Log::Error("[Audio] cannot decode " + clip.Name() + ": " + Mix_GetError());
    return nullptr;
  }
  clip.backendData = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
  return chunk;
}

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open() {
  AlsaMessages::RouteToLog();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("[Audio] no audio device: ") + SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("[Audio] cannot open audio: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(Channels);
  return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend());
}

SdlMixerBackend::~SdlMixerBackend() {
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerBackend::ChannelOf(Voice voice) const {
  for (const auto& [channel, owner] : channelVoice) {
    if (owner == voice) return channel;
  }
  return -1;
}

AudioBackend::Voice SdlMixerBackend::Play(AudioClip& clip, float volume, bool loop) {
  Mix_Chunk* chunk = ChunkOf(clip);
  if (!chunk) return 0;
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) return 0;  // every channel busy
  Mix_Volume(channel, MixVolume(volume));
  channelVoice[channel] = ++last;
  return last;
}

void SdlMixerBackend::Pause(Voice voice) {
  if (const int c = ChannelOf(voice); c >= 0) Mix_Pause(c);
}

void SdlMixerBackend::Resume(Voice voice) {
  if (const int c = ChannelOf(voice); c >= 0) Mix_Resume(c);
}

void SdlMixerBackend::Stop(Voice voice) {
  if (const int c = ChannelOf(voice); c >= 0) {
    Mix_HaltChannel(c);
    channelVoice.erase(c);
  }
}

void SdlMixerBackend::SetVolume(Voice voice, float volume) {
  if (const int c = ChannelOf(voice); c >= 0) Mix_Volume(c, MixVolume(volume));
}

bool SdlMixerBackend::IsAlive(Voice voice) const {
  const int c = ChannelOf(voice);
  return c >= 0 && Mix_Playing(c) != 0;
}

bool SdlMixerBackend::IsPlaying(Voice voice) const {
  const int c = ChannelOf(voice);
  return c >= 0 && Mix_Playing(c) != 0 && Mix_Paused(c) == 0;
}

}  // namespace engine
