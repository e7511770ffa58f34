#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Headless twin of the mixer: no sound, but every voice keeps its state on the engine's unscaled clock
// (so a clip ends after its length), and every call is recorded for tests. Implements the whole
// interface; does not decode audio.
class SilentAudioBackend final : public AudioBackend {
 public:
  struct Record {
    std::string action;  // "play", "pause", "resume", "stop"
    std::string clip;
    float volume = 0;
    bool loop = false;
    Voice voice = 0;
  };

  // `clock` gives seconds; the default is Time::UnscaledTime.
  explicit SilentAudioBackend(std::function<double()> clock = {});

  std::string Name() const override { return "silent"; }
  Voice Play(AudioClip& clip, float volume, bool loop) override;
  void Pause(Voice voice) override;
  void Resume(Voice voice) override;
  void Stop(Voice voice) override;
  void SetVolume(Voice voice, float volume) override;
  bool IsPlaying(Voice voice) const override;
  bool IsAlive(Voice voice) const override;

  // The most recent calls: the oldest half is dropped once MaxRecords are kept.
  static constexpr std::size_t MaxRecords = 4096;
  const std::vector<Record>& Records() const { return records; }
  // Names of the clips started, in order.
  std::vector<std::string> Played() const;
  float VolumeOf(Voice voice) const;
  // Seconds played so far (pauses excluded; loops wrap).
  double PositionOf(Voice voice) const;
  void ClearRecords() { records.clear(); }

 private:
  struct VoiceState {
    std::string clip;
    float length = 0;
    float volume = 0;
    bool loop = false;
    bool paused = false;
    bool stopped = false;
    double playedBefore = 0;  // seconds played before the last resume
    double resumedAt = 0;     // clock at the last start or resume
  };
  double Played(const VoiceState& v) const;
  void Note(const char* action, Voice voice);
  void Append(Record record);
  static constexpr Voice PruneEvery = 256;  // plays between two sweeps of ended voices

  std::function<double()> clock;
  std::map<Voice, VoiceState> voices;
  std::vector<Record> records;
  Voice last = 0;
};

}  // namespace engine
