/*
 * Plays looping music and one-shot effects through two audio sources on one object. The static
 * calls find the single instance through Existing and do nothing without it. Switch, pause, focus
 * and clip changes all end in ApplyPreferences, which alone starts, pauses or resumes the music.
 */
#include "game/ui/GameAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/ui/PlayerSwitches.h"

using engine::AudioSource;

GameAudio* GameAudio::Existing() {
  GameAudio* kept = instance.Get();
  return kept && !kept->IsDestroyed() ? kept : nullptr;
}

void GameAudio::Initialize(engine::GameObject* owner) {
  if (Existing() || !owner) return;
  GameAudio* audio = owner->AddComponent<GameAudio>();
  instance = audio;
  AudioSource* music = owner->AddComponent<AudioSource>();
  music->SetPlayOnAwake(false);
  music->SetLoop(true);
  music->SetVolume(MusicVolume);
  AudioSource* effects = owner->AddComponent<AudioSource>();
  effects->SetPlayOnAwake(false);
  effects->SetVolume(EffectsVolume);
  audio->music = music;
  audio->effects = effects;
  // Inactive listeners count too, so one is added only when the search finds none at all.
  if (engine::GameObject::FindObjectsOfType<engine::AudioListener>(true).empty()) {
    owner->AddComponent<engine::AudioListener>();
  }
  SetGameplayMusic(false);
}

void GameAudio::OnDestroy() {
  // Clears the handle only if it still points here, so a newer instance is not lost.
  if (instance.Get() == this) instance = engine::Handle<GameAudio>();
}

void GameAudio::SetGameplayMusic(bool gameplay) {
  GameAudio* audio = Existing();
  if (!audio || !audio->music) return;
  const std::string wanted = gameplay ? GameplayMusic : StartMusic;
  // Asking for the music already selected leaves its position alone.
  if (wanted != audio->musicName) {
    audio->music->Stop();
    // The pause belonged to the old clip; left set, it would make ApplyPreferences resume instead
    // of playing the new clip.
    audio->musicPaused = false;
    audio->musicName = wanted;
    audio->music->SetClip(audio->Clip(wanted));
  }
  ApplyPreferences();
}

void GameAudio::ApplyPreferences() {
  GameAudio* audio = Existing();
  if (!audio || !audio->music || !audio->effects) return;
  AudioSource& music = *audio->music;
  AudioSource& effects = *audio->effects;
  const bool soundOn = PlayerSwitches::SoundOnNow();
  const bool musicOn = PlayerSwitches::MusicOnNow();
  effects.SetMute(!soundOn);
  // Muting alone would let a running effect become audible again if sound were switched back on
  // before it ended.
  if (!soundOn) effects.Stop();
  music.SetMute(!musicOn);
  if (musicOn && !audio->paused && !audio->unfocused) {
    if (audio->musicPaused) {
      music.UnPause();
      audio->musicPaused = false;
    } else if (!music.IsPlaying() && music.Clip()) {
      music.Play();
    }
  } else if (music.IsPlaying()) {
    music.Pause();
    // Remembered only when music was really playing, so the next permitted call continues from
    // this position.
    audio->musicPaused = true;
  }
}

void GameAudio::Play(const std::string& name) {
  GameAudio* audio = Existing();
  if (!audio || !audio->effects || audio->paused || audio->unfocused) return;
  if (!PlayerSwitches::SoundOnNow()) return;
  if (auto clip = audio->Clip(name)) audio->effects->PlayOneShot(clip);
}

void GameAudio::PlayButtonClick() { Play(ButtonClick); }

void GameAudio::BindButtons(engine::GameObject* root) {
  if (!root) return;
  for (engine::Button* button : root->GetComponentsInChildren<engine::Button>(true)) {
    button->OnClick().AddListener(ClickListenerKey, &PlayButtonClick);
  }
}

std::shared_ptr<engine::AudioClip> GameAudio::Clip(const std::string& name) {
  auto cached = clips.find(name);
  if (cached != clips.end()) return cached->second;
  const std::string path = ClipFolder + name;
  auto clip = engine::AudioClip::Load(path);
  if (!clip) engine::Log::Warning("[GameAudio] Missing audio: " + path);
  // A failed load is stored as well, so a missing clip is looked for and warned about once per
  // name.
  clips.emplace(name, clip);
  return clip;
}

void GameAudio::OnApplicationPause(bool pauseStatus) {
  paused = pauseStatus;
  // ApplyPreferences stops effects only when sound is switched off, so a pause has to stop them
  // here.
  if (paused && effects) effects->Stop();
  ApplyPreferences();
}

void GameAudio::OnApplicationFocus(bool hasFocus) {
  // Focus and pause are kept apart because music may resume only when both allow it; regaining
  // focus during a pause stays silent.
  unfocused = !hasFocus;
  if (unfocused && effects) effects->Stop();
  ApplyPreferences();
}
