/*
 * Simulates playback by arithmetic on a clock, so voices end by themselves without any update
 * call. Each voice banks the seconds played before its last pause and notes when it last started
 * or resumed; state and position are computed from these on request. Plays and effective pauses,
 * resumes and stops go into a bounded log, while ignored calls and volume changes leave no record.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <cmath>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace engine {

// A caller may pass its own clock; an empty function falls back to the engine's unscaled time.
SilentAudioBackend::SilentAudioBackend(std::function<double()> clockFn) : clock(std::move(clockFn)) {
  if (!clock) clock = [] { return Time::UnscaledTime(); };
}

AudioBackend::Voice SilentAudioBackend::Play(AudioClip& clip, float volume, bool loop) {
  // Voices that ended answer like unknown ones, so they are forgotten now and then: a long headless run
  // stays flat without a walk over every voice on every play.
  if (++last % PruneEvery == 0) {
    // Once pruned, an ended voice reads 0 for both volume and position.
    std::erase_if(voices, [this](const auto& entry) { return !IsAlive(entry.first); });
  }
  const Voice voice = last;
  voices[voice] = {clip.Name(), clip.Length(), volume, loop, false, false, 0, clock()};
  Append({"play", clip.Name(), volume, loop, voice});
  return voice;
}

// The voice must still be in the map, since at throws for an unknown one; callers look it up
// first.
void SilentAudioBackend::Note(const char* action, Voice voice) {
  const auto& v = voices.at(voice);
  Append({action, v.clip, v.volume, v.loop, voice});
}

void SilentAudioBackend::Append(Record record) {
  // Drops the oldest half in one go, so the costly shift of the remaining records is rare. Played
  // then lists only the plays still in the log.
  if (records.size() >= MaxRecords) records.erase(records.begin(), records.begin() + MaxRecords / 2);
  records.push_back(std::move(record));
}

void SilentAudioBackend::Pause(Voice voice) {
  auto found = voices.find(voice);
  if (found == voices.end() || !IsPlaying(voice)) return;
  // Must come before paused is set, because Played leaves out the running time of a paused voice.
  found->second.playedBefore = Played(found->second);
  found->second.paused = true;
  Note("pause", voice);
}

void SilentAudioBackend::Resume(Voice voice) {
  auto found = voices.find(voice);
  if (found == voices.end() || !found->second.paused || found->second.stopped) return;
  found->second.paused = false;
  found->second.resumedAt = clock();
  Note("resume", voice);
}

void SilentAudioBackend::Stop(Voice voice) {
  auto found = voices.find(voice);
  if (found == voices.end() || !IsAlive(voice)) return;  // stopped already, or played to its end
  found->second.stopped = true;
  Note("stop", voice);
}

void SilentAudioBackend::SetVolume(Voice voice, float volume) {
  auto found = voices.find(voice);
  if (found != voices.end()) found->second.volume = volume;
}

// Started at 0 and paused at 2, a voice stays at 2; resumed at 10, it reads 5 when the clock shows
// 13.
double SilentAudioBackend::Played(const VoiceState& v) const {
  return v.paused || v.stopped ? v.playedBefore : v.playedBefore + (clock() - v.resumedAt);
}

bool SilentAudioBackend::IsAlive(Voice voice) const {
  auto found = voices.find(voice);
  if (found == voices.end() || found->second.stopped) return false;
  // A looping voice lives until stopped. A non-looping one ends exactly at its length, so a clip
  // of length 0 is over as soon as it starts.
  return found->second.loop || Played(found->second) < found->second.length;
}

bool SilentAudioBackend::IsPlaying(Voice voice) const {
  auto found = voices.find(voice);
  return found != voices.end() && !found->second.paused && IsAlive(voice);
}

std::vector<std::string> SilentAudioBackend::Played() const {
  std::vector<std::string> names;
  for (const auto& r : records) {
    if (r.action == "play") names.push_back(r.clip);
  }
  return names;
}

float SilentAudioBackend::VolumeOf(Voice voice) const {
  auto found = voices.find(voice);
  return found == voices.end() ? 0 : found->second.volume;
}

double SilentAudioBackend::PositionOf(Voice voice) const {
  auto found = voices.find(voice);
  if (found == voices.end()) return 0;
  const double played = Played(found->second);
  const double length = found->second.length;
  // Without a known length there is nothing to wrap or cap, and fmod by 0 would not give a number.
  if (length <= 0) return played;
  // After 5 seconds of a 4-second clip, a looping voice is at 1 and a non-looping one rests at 4.
  return found->second.loop ? std::fmod(played, length) : std::min(played, length);
}

}  // namespace engine
