#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

// Background music and sound effects on the game driver's object. Obeys the player's "SoundOpen" and
// "MusicOpen" switches and falls silent while the app is paused or out of focus; music paused here resumes
// where it stopped. All static; main thread only.
class GameAudio : public engine::Component {
 public:
  static constexpr const char* ClipFolder = "audioclip/";
  static constexpr const char* StartMusic = "BGM_1";
  static constexpr const char* GameplayMusic = "Game_BGM";
  static constexpr const char* ButtonClick = "Button_Click";
  static constexpr const char* ClickListenerKey = "GameAudio.ButtonClick";
  static constexpr float MusicVolume = 0.35f;
  static constexpr float EffectsVolume = 0.8f;

  // Adds the audio component to `owner` once; later calls do nothing.
  static void Initialize(engine::GameObject* owner);
  // "Game_BGM" (true) or "BGM_1" (false); a change of clip restarts the music from its beginning.
  static void SetGameplayMusic(bool gameplay);
  static void ApplyPreferences();
  static void Play(const std::string& name);
  static void PlayButtonClick();
  // Every button under `root`, active or not, plays the click sound exactly once per tap, however often
  // it is bound.
  static void BindButtons(engine::GameObject* root);

  static GameAudio* Existing();
  engine::AudioSource* Music() const { return music.Get(); }
  engine::AudioSource* Effects() const { return effects.Get(); }

 protected:
  void OnDestroy() override;
  void OnApplicationPause(bool pauseStatus) override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  std::shared_ptr<engine::AudioClip> Clip(const std::string& name);

  std::map<std::string, std::shared_ptr<engine::AudioClip>> clips;  // null: known to be missing
  engine::Handle<engine::AudioSource> music;
  engine::Handle<engine::AudioSource> effects;
  bool paused = false;
  bool unfocused = false;
  bool musicPaused = false;  // paused here: resume rather than restart
  std::string musicName;     // clip selected for the music

  static inline engine::Handle<GameAudio> instance;
};
