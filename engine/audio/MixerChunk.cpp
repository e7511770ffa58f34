#include "engine/audio/MixerChunk.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <utility>

#include "engine/core/Log.h"

namespace engine {

MixerChunk::MixerChunk(std::string name, std::vector<std::uint8_t> bytes)
    : name(std::move(name)), bytes(std::move(bytes)), thread([this] { Decode(); }) {}

MixerChunk::~MixerChunk() {
  Wait();
  if (chunk) Mix_FreeChunk(chunk);
}

void MixerChunk::Wait() {
  if (thread.joinable()) thread.join();
}

void MixerChunk::Decode() {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) Log::Error("[Audio] cannot decode " + name + ": " + Mix_GetError());
  bytes = {};
  // SDL frees what it keeps per thread (its error text) only for threads of its own.
  SDL_TLSCleanup();
  ready.store(true, std::memory_order_release);
}

}  // namespace engine
