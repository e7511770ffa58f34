/*
 * Keeps one process-wide backend pointer and fills it when a request finds it empty. Installing or
 * resetting a backend destroys the previous one, so references handed out earlier must not be kept
 * across either call.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

std::unique_ptr<AudioBackend>& Current() {
  static auto* backend = new std::unique_ptr<AudioBackend>();  // never freed: outlives static teardown
  return *backend;
}

}  // namespace

AudioBackend& Audio::Backend() {
  auto& current = Current();
  if (!current) {
    // Before the engine is initialised this picks the silent backend, which then stays until Reset
    // or UseBackend.
    if (Engine::IsInitialised() && !Application::IsHeadless()) current = SdlMixerBackend::Open();
    if (!current) current = std::make_unique<SilentAudioBackend>();
  }
  return *current;
}

SilentAudioBackend* Audio::Silent() { return dynamic_cast<SilentAudioBackend*>(&Backend()); }

void Audio::UseBackend(std::unique_ptr<AudioBackend> backend) { Current() = std::move(backend); }

void Audio::Reset() { Current().reset(); }

}  // namespace engine
