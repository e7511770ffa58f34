/*
 * Loads sound files, measures their length from the bytes alone and shares the resulting clips
 * through a cache. Load looks in the cache first, then reads the resource and builds a clip, whose
 * constructor picks the WAV or Ogg measurement. A length of 0 marks the clip invalid, and such a
 * clip is never cached.
 */
#include "engine/audio/AudioClip.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"
#include "engine/core/AsciiLower.h"

namespace engine {
namespace {

std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
  static std::map<std::string, std::shared_ptr<AudioClip>> cache;
  return cache;
}

float WavLength(const std::vector<std::uint8_t>& bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return 0;
  SDL_AudioSpec format{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The argument 1 hands rw to SDL, which closes it on failure too.
  if (!SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length)) return 0;
  SDL_FreeWAV(buffer);
  const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
  if (frameBytes <= 0 || format.freq <= 0) return 0;
  // One second of 16-bit stereo at 44100 Hz is 176400 bytes: divided by 4 bytes a frame and 44100
  // frames a second, that gives 1.
  return static_cast<float>(length) / static_cast<float>(frameBytes) / static_cast<float>(format.freq);
}

// Reads from the highest byte down, so 44 AC 00 00 (hex) becomes 44100 whatever the machine's byte
// order.
std::uint64_t ReadLe(const std::uint8_t* p, int count) {
  std::uint64_t v = 0;
  for (int i = count - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Ogg Vorbis: the sample rate is in the identification header of the first page, the total number of
// samples is the granule position of the last page.
float OggLength(const std::vector<std::uint8_t>& b) {
  constexpr size_t headerBytes = 27;
  if (b.size() < headerBytes || std::memcmp(b.data(), "OggS", 4) != 0) return 0;
  const size_t segments = b[26];
  const size_t packet = headerBytes + segments;
  // The first packet follows the segment table: with one segment it begins at byte 28. Requiring
  // 16 bytes of it keeps the rate read at offset 12 in bounds.
  if (b.size() < packet + 16 || b[packet] != 1 || std::memcmp(&b[packet + 1], "vorbis", 6) != 0) return 0;
  const auto rate = static_cast<std::uint32_t>(ReadLe(&b[packet + 12], 4));
  if (rate == 0) return 0;
  // Searches backwards for the last page, starting where a whole page header still fits, so the
  // granule read cannot pass the end.
  for (size_t i = b.size() - headerBytes + 1; i-- > 0;) {
    if (std::memcmp(&b[i], "OggS", 4) != 0) continue;
    const std::uint64_t granule = ReadLe(&b[i + 6], 8);
    if (granule == ~std::uint64_t{0}) continue;  // a page where no packet ends
    return static_cast<float>(static_cast<double>(granule) / rate);
  }
  return 0;
}

}  // namespace

// Measures the member, not the parameter, which has already been moved from; this relies on bytes
// being declared before length.
AudioClip::AudioClip(std::string name, std::vector<std::uint8_t> bytes)
    : name(std::move(name)), bytes(std::move(bytes)), length(MeasureLength(this->bytes)) {}

float AudioClip::MeasureLength(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return WavLength(bytes);
  return OggLength(bytes);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
  const std::string key = AsciiLower(path);
  auto found = Cache().find(key);
  if (found != Cache().end()) return found->second;
  auto bytes = Resources::LoadBytes(path, {".wav", ".ogg"});
  if (!bytes) return nullptr;
  const auto slash = path.find_last_of('/');
  auto clip = std::make_shared<AudioClip>(std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)),
                                          std::move(*bytes));
  if (!clip->IsValid()) {
    Log::Error("[Audio] cannot read audio clip " + std::string(path) + ": not a WAV or OGG Vorbis file");
    return nullptr;
  }
  Cache()[key] = clip;
  return clip;
}

// Drops only the cache's references; a clip still held elsewhere lives on, and the next Load makes
// a separate one.
void AudioClip::ClearCache() { Cache().clear(); }

}  // namespace engine
