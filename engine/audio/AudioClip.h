#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sound loaded from Resources (WAV or OGG Vorbis), kept as its file bytes; backends decode it on first
// play. Clips are cached by path (letter case ignored).
class AudioClip {
 public:
  // Null when there is no such resource, or (logged) when its header cannot be read.
  static std::shared_ptr<AudioClip> Load(std::string_view path);
  static void ClearCache();

  // `bytes` is the whole file; length is read from its header (0 when unknown).
  AudioClip(std::string name, std::vector<std::uint8_t> bytes);

  const std::string& Name() const { return name; }
  float Length() const { return length; }  // seconds
  const std::vector<std::uint8_t>& Bytes() const { return bytes; }
  bool IsValid() const { return length > 0; }

  // Seconds of audio in WAV or OGG Vorbis bytes; 0 when the format is not recognised.
  static float MeasureLength(const std::vector<std::uint8_t>& bytes);

  // Decoded form kept by the backend that played it.
  std::shared_ptr<void> backendData;

 private:
  std::string name;
  std::vector<std::uint8_t> bytes;
  float length = 0;
};

}  // namespace engine
