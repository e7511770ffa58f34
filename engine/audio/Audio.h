#pragma once
#include <memory>

namespace engine {

class AudioBackend;
class SilentAudioBackend;

// The process's audio backend, chosen on first use: silent when the engine runs headless (or no device
// opens), SDL_mixer otherwise. Tests may install their own.
class Audio {
 public:
  static AudioBackend& Backend();
  // The silent backend when it is the one in use, else null.
  static SilentAudioBackend* Silent();
  static void UseBackend(std::unique_ptr<AudioBackend> backend);
  // Drops the backend (stopping every voice); the next use chooses again.
  static void Reset();
};

}  // namespace engine
