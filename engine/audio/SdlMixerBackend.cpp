/*
 * Takes each voice through two stages: Play puts it in the waiting map, and StartDecoded moves it
 * to a mixer channel once its chunk is ready. That happens within Play for a clip already decoded,
 * otherwise in the platform-events phase of a later frame. Controls act on whichever map holds the
 * voice. Neither map is locked, so calls must come from the thread that runs the frames.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AlsaMessages.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerChunk.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int Channels = 32;

// Maps 0..1 to the mixer's 0..128 with rounding: 0.5 becomes 64.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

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
    // Undoes the successful SDL_InitSubSystem, since no backend object will exist to do it in its
    // destructor.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(Channels);
  return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend());
}

SdlMixerBackend::SdlMixerBackend()
    : frameStart(Engine::AddSystem(FramePhase::PlatformEvents, [this] { StartDecoded(); })) {}

SdlMixerBackend::~SdlMixerBackend() {
  // The frame callback captures this, so it is removed before anything it uses goes away.
  Engine::RemoveSystem(frameStart);
  decoding.clear();
  // No decode may still run when the device closes.
  for (const auto& started : chunks) {
    // Clips may still own their chunks after the waiting map is cleared; a chunk whose lock fails
    // was destroyed, and its destructor already waited.
    if (const auto chunk = started.lock()) chunk->Wait();
  }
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

// The clip owns its chunk and the backend lists it weakly, so dropping the clip can free the
// sound. The cast is unchecked: backendData must hold a MixerChunk.
std::shared_ptr<MixerChunk> SdlMixerBackend::ChunkOf(AudioClip& clip) {
  if (!clip.backendData) {
    auto chunk = std::make_shared<MixerChunk>(clip.Name(), clip.Bytes());
    chunks.push_back(chunk);
    clip.backendData = std::move(chunk);
  }
  return std::static_pointer_cast<MixerChunk>(clip.backendData);
}

// Numbers start at 1, leaving 0 for failure. A decoded clip that finds no channel returns 0 at
// once; one still decoding returns its number and may yet fail to start, after which IsAlive is
// false.
AudioBackend::Voice SdlMixerBackend::Play(AudioClip& clip, float volume, bool loop) {
  const Voice voice = ++last;
  decoding[voice] = Waiting{ChunkOf(clip), volume, loop, false};
  StartDecoded();
  return IsAlive(voice) ? voice : 0;
}

void SdlMixerBackend::StartDecoded() {
  for (auto it = decoding.begin(); it != decoding.end();) {
    if (!it->second.chunk->Ready()) {
      ++it;
      continue;
    }
    Start(it->first, it->second);
    it = decoding.erase(it);
  }
}

void SdlMixerBackend::Start(Voice voice, const Waiting& waiting) {
  Mix_Chunk* chunk = waiting.chunk->Get();
  if (!chunk) return;
  // The first -1 takes any free channel; the last argument counts repeats, with -1 looping without
  // end.
  const int channel = Mix_PlayChannel(-1, chunk, waiting.loop ? -1 : 0);
  if (channel < 0) return;  // every channel busy
  // A channel keeps the volume of its previous sound, so it is set on every start.
  Mix_Volume(channel, MixVolume(waiting.volume));
  if (waiting.paused) Mix_Pause(channel);
  // Overwrites the entry of the voice that ended here, so a late Stop or Pause for that old voice
  // cannot touch the new sound.
  channelVoice[channel] = voice;
}

SdlMixerBackend::Waiting* SdlMixerBackend::Decoding(Voice voice) {
  const auto found = decoding.find(voice);
  return found == decoding.end() ? nullptr : &found->second;
}

void SdlMixerBackend::Pause(Voice voice) {
  if (Waiting* waiting = Decoding(voice)) waiting->paused = true;
  if (const int c = ChannelOf(voice); c >= 0) Mix_Pause(c);
}

void SdlMixerBackend::Resume(Voice voice) {
  if (Waiting* waiting = Decoding(voice)) waiting->paused = false;
  if (const int c = ChannelOf(voice); c >= 0) Mix_Resume(c);
}

// Erasing a waiting voice cancels its start; the decode itself runs on and serves later plays of
// the clip.
void SdlMixerBackend::Stop(Voice voice) {
  decoding.erase(voice);
  if (const int c = ChannelOf(voice); c >= 0) {
    Mix_HaltChannel(c);
    channelVoice.erase(c);
  }
}

void SdlMixerBackend::SetVolume(Voice voice, float volume) {
  if (Waiting* waiting = Decoding(voice)) waiting->volume = volume;
  if (const int c = ChannelOf(voice); c >= 0) Mix_Volume(c, MixVolume(volume));
}

bool SdlMixerBackend::IsAlive(Voice voice) const {
  if (decoding.contains(voice)) return true;
  const int c = ChannelOf(voice);
  // Mix_Playing also counts paused channels, which is why IsPlaying asks Mix_Paused as well.
  return c >= 0 && Mix_Playing(c) != 0;
}

bool SdlMixerBackend::IsPlaying(Voice voice) const {
  if (const auto found = decoding.find(voice); found != decoding.end()) return !found->second.paused;
  const int c = ChannelOf(voice);
  return c >= 0 && Mix_Playing(c) != 0 && Mix_Paused(c) == 0;
}

}  // namespace engine
