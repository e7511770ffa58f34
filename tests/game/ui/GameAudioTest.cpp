/*
 * Drives GameAudio's static calls over a silent backend that records the names of the clips
 * played. The fixture writes silent WAV files into the test's data folder, makes that folder the
 * resource root and initializes GameAudio, which starts the menu music at once. The tests then run
 * frames of 1/60 s and compare two things: the music source's position, which tells resuming from
 * restarting, and the backend's record, which tells whether a clip was started at all.
 */
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/ComponentDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/platform/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/ui/GameAudio.h"
#include "tests/game/ui/GameUiFixture.h"

using engine::GameObject;
using Prefs = NewGamesPlayersPrefsManagers;

namespace {

// Writes a silent 16-bit mono WAV of `seconds` under `folder`.
void WriteWav(const std::filesystem::path& file, float seconds) {
  const std::uint32_t rate = 8000;
  // The cast comes before the doubling, so the size is a whole number of 2-byte samples: 0.2 s
  // gives 1600 samples and 3200 bytes, 30 s gives 480000 bytes.
  const std::uint32_t bytes = static_cast<std::uint32_t>(seconds * rate) * 2;
  std::ofstream out(file, std::ios::binary);
  const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 bytes of WAVE, 24 of the fmt chunk and 8 of
  // the data chunk's header make 36, and the samples follow.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  const std::vector<char> silence(bytes, 0);
  out.write(silence.data(), bytes);
}

class GameAudioTest : public GameUiFixture {
 protected:
  // The base SetUp points the resources at the UI templates, so the root is moved only after it.
  // The clips must be on disk and the preferences loaded before Initialize, since that call
  // already plays BGM_1. The music lasts 30 s so that no test reaches its loop point.
  void SetUp() override {
    GameUiFixture::SetUp();
    const auto clips = dataDir / "res" / "audioclip";
    std::filesystem::create_directories(clips);
    for (const char* name : {"BGM_1", "Game_BGM"}) WriteWav(clips / (std::string(name) + ".wav"), 30);
    for (const char* name : {"Button_Click", "Game_Synthesis"}) WriteWav(clips / (std::string(name) + ".wav"), 0.2f);
    engine::Resources::SetRoot(dataDir / "res");
    Prefs::Instance().Init();
    engine::Audio::Reset();  // a fresh record of what is played
    owner = GameObject::Create("Driver");
    GameAudio::Initialize(owner);
    silent = engine::Audio::Silent();
    ASSERT_NE(silent, nullptr);
  }
  static engine::AudioSource& Music() { return *GameAudio::Existing()->Music(); }
  static void Switch(const char* key, int value) {
    Prefs::Instance().SaveData(key, value);
    GameAudio::ApplyPreferences();
  }
  // Counts starts, not sounding clips: music that resumes after a pause adds no entry, which is
  // how the tests tell a resume from a restart.
  int PlayedCount(const std::string& clip) const {
    int count = 0;
    for (const auto& name : silent->Played()) count += name == clip ? 1 : 0;
    return count;
  }

  GameObject* owner = nullptr;
  engine::SilentAudioBackend* silent = nullptr;
};

// SetUp has initialized once already, so these are the second and third calls. Neither the same
// owner nor another one may add components or start BGM_1 again.
TEST_F(GameAudioTest, InitializeAddsTwoSourcesAListenerAndStartsTheMenuMusicOnce) {
  GameAudio::Initialize(owner);
  GameAudio::Initialize(GameObject::Create("Other"));
  EXPECT_EQ(owner->GetComponents<GameAudio>().size(), 1u);
  EXPECT_EQ(owner->GetComponents<engine::AudioSource>().size(), 2u);
  EXPECT_EQ(GameObject::FindObjectsOfType<engine::AudioListener>(true).size(), 1u);
  EXPECT_TRUE(Music().Loop());
  EXPECT_FLOAT_EQ(Music().Volume(), 0.35f);
  EXPECT_FLOAT_EQ(GameAudio::Existing()->Effects()->Volume(), 0.8f);
  EXPECT_FALSE(GameAudio::Existing()->Effects()->Loop());
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_EQ(silent->Played(), std::vector<std::string>{"BGM_1"});
}

TEST_F(GameAudioTest, MusicSwitchedOffPausesAndResumesWhereItWas) {
  Frames(60);
  Switch(Prefs::MusicOpen, 0);
  EXPECT_FALSE(Music().IsPlaying());
  EXPECT_TRUE(Music().Mute());
  const float stoppedAt = Music().Time();
  EXPECT_NEAR(stoppedAt, 1.0f, 0.05f);
  // A second passes while the music is off. Had the position kept running, it would read about 2 s
  // below instead of 1 s.
  Frames(60);
  Switch(Prefs::MusicOpen, 1);
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_NEAR(Music().Time(), stoppedAt, 0.02f);
  EXPECT_EQ(PlayedCount("BGM_1"), 1);  // resumed, never restarted
}

TEST_F(GameAudioTest, GameplayMusicRestartsOnlyWhenTheClipChanges) {
  GameAudio::SetGameplayMusic(true);
  Frames(60);
  GameAudio::SetGameplayMusic(true);  // another play state: keeps running
  EXPECT_NEAR(Music().Time(), 1.0f, 0.05f);
  GameAudio::SetGameplayMusic(false);  // back to the start screen: from the beginning
  EXPECT_NEAR(Music().Time(), 0.0f, 0.02f);
  // Three entries for three changes of clip: the repeated SetGameplayMusic(true) left none.
  EXPECT_EQ(silent->Played(), (std::vector<std::string>{"BGM_1", "Game_BGM", "BGM_1"}));
}

TEST_F(GameAudioTest, SoundOffSilencesEffectsAndClicks) {
  GameObject* button = engine::RectTransform::CreateObject("Button");
  // The condition adds the Button component before BindButtons runs, so there is a button to bind.
  GameAudio::BindButtons(button->AddComponent<engine::Button>() ? button : nullptr);
  Switch(Prefs::SoundOpen, 0);
  GameAudio::Play("Game_Synthesis");
  button->GetComponent<engine::Button>()->OnClick().Invoke();
  // Neither count can be negative, so a sum of 0 means that both are 0.
  EXPECT_EQ(PlayedCount("Game_Synthesis") + PlayedCount("Button_Click"), 0);
  Switch(Prefs::SoundOpen, 1);
  GameAudio::Play("Game_Synthesis");
  EXPECT_EQ(PlayedCount("Game_Synthesis"), 1);
}

TEST_F(GameAudioTest, ClickPlaysOncePerTapHoweverOftenButtonsAreBound) {
  GameObject* page = engine::RectTransform::CreateObject("Page");
  GameObject* hidden = engine::RectTransform::CreateObject("Hidden", page);
  auto* button = hidden->AddComponent<engine::Button>();
  // The button is inactive when its page is bound, so BindButtons has to reach inactive children
  // too.
  hidden->SetActive(false);
  for (int show = 0; show < 5; ++show) GameAudio::BindButtons(page);
  EXPECT_EQ(button->OnClick().ListenerCount(), 1);
  button->OnClick().Invoke();
  EXPECT_EQ(PlayedCount("Button_Click"), 1);
}

TEST_F(GameAudioTest, MissingClipWarnsOnceAndPlaysNothing) {
  engine::LogCapture log;
  // Game_Hammer is not among the clips SetUp writes. The second call must stay silent in the log
  // as well, so that a missing file does not flood it.
  GameAudio::Play("Game_Hammer");
  GameAudio::Play("Game_Hammer");
  int warnings = 0;
  for (const auto& [level, line] : log.Lines()) {
    warnings += line.find("[GameAudio] Missing audio: audioclip/Game_Hammer") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(PlayedCount("Game_Hammer"), 0);
}

TEST_F(GameAudioTest, PauseAndFocusLossSilenceAndResume) {
  // Half a second of music, 30 frames, sets the resume position of 0.5 s checked below apart from
  // a restart at 0.
  Frames(30);
  GameAudio::Play("Game_Synthesis");
  engine::ComponentDriver::SendPause(true);
  EXPECT_FALSE(Music().IsPlaying());
  // The effect lasts 0.2 s and no frame has run since it began, so it can only be gone because the
  // pause stopped it.
  EXPECT_EQ(GameAudio::Existing()->Effects()->OneShotCount(), 0);
  GameAudio::Play("Game_Synthesis");  // nothing while paused
  EXPECT_EQ(PlayedCount("Game_Synthesis"), 1);
  engine::ComponentDriver::SendPause(false);
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_NEAR(Music().Time(), 0.5f, 0.05f);

  engine::ComponentDriver::SendFocus(false);
  EXPECT_FALSE(Music().IsPlaying());
  engine::ComponentDriver::SendFocus(true);
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_EQ(PlayedCount("BGM_1"), 1);
}

}  // namespace
