/*
 * Checks how an audio source and its clips behave over simulated time, without a sound device. The
 * fixture puts a silent backend behind the global audio layer and keeps a plain pointer to it, so
 * a test can drive the source, advance engine frames and read back which calls reached the backend
 * and at what volume. The half-second Beep clip is the yardstick for positions and looping. A
 * separate test measures Ogg bytes built by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/platform/Resources.h"
#include "tests/engine/core/EngineFixture.h"

namespace engine::testing {
namespace {

using Names = std::vector<std::string>;

class AudioSourceTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Resources::SetRoot(NUMBLE_TEST_DATA "/ui/Resources");
    AudioClip::ClearCache();
    auto owned = std::make_unique<SilentAudioBackend>();
    // Taken before the move: afterwards owned is empty, and this pointer only observes the
    // backend.
    silent = owned.get();
    Audio::UseBackend(std::move(owned));
    source = GameObject::Create("Audio")->AddComponent<AudioSource>();
    beep = AudioClip::Load("audioclip/Beep");
    ASSERT_TRUE(beep);
    source->SetClip(beep);
  }
  void TearDown() override {
    Audio::Reset();
    AudioClip::ClearCache();
    EngineFixture::TearDown();
  }
  // Frames last 1/60 s, and the added 0.5 rounds to the nearest whole frame: 0.2 s gives 12.5, cut
  // to 12 frames.
  static void Seconds(double s) { Engine::RunFrames(static_cast<std::int64_t>(s * 60 + 0.5)); }

  SilentAudioBackend* silent = nullptr;
  AudioSource* source = nullptr;
  std::shared_ptr<AudioClip> beep;
};

TEST_F(AudioSourceTest, ClipsLoadWithTheirLengthAndAreCached) {
  EXPECT_NEAR(beep->Length(), 0.5f, 1e-4f);
  // Equal pointers show that the second load came from the cache and that the path's letter case
  // is ignored.
  EXPECT_EQ(AudioClip::Load("AUDIOCLIP/beep"), beep);
  EXPECT_EQ(AudioClip::Load("audioclip/Missing"), nullptr);
  LogCapture log;
  EXPECT_EQ(AudioClip::Load("audioclip/Broken"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "audioclip/Broken"));
}

TEST_F(AudioSourceTest, PauseThenResumeContinuesAndStopRestarts) {
  source->Play();
  Seconds(0.2);
  EXPECT_TRUE(source->IsPlaying());
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  Seconds(1);  // paused time does not count
  source->UnPause();
  EXPECT_NEAR(source->Time(), 0.2f, 1e-3f);
  Seconds(0.2);
  EXPECT_NEAR(source->Time(), 0.4f, 1e-3f);
  Seconds(0.2);  // 0.6 s played of a 0.5 s clip
  EXPECT_FALSE(source->IsPlaying());

  source->Play();
  Seconds(0.1);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Time(), 0);
  source->Play();
  EXPECT_NEAR(source->Time(), 0, 1e-6f);
  std::vector<std::string> actions;
  for (const auto& r : silent->Records()) actions.push_back(r.action);
  // The clip running out at 0.5 s leaves no stop entry; the one stop here is the explicit call.
  EXPECT_EQ(actions, (Names{"play", "pause", "resume", "play", "stop", "play"}));
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndMuteSilencesWithoutStopping) {
  source->SetLoop(true);
  source->SetVolume(0.35f);
  source->Play();
  Seconds(1.2);
  EXPECT_TRUE(source->IsPlaying());
  // Two full passes of 0.5 s, then 0.2 s of the third: 1.2 - 1.0.
  EXPECT_NEAR(source->Time(), 0.2f, 1e-3f);
  EXPECT_FLOAT_EQ(silent->Records().back().volume, 0.35f);
  source->SetMute(true);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(silent->VolumeOf(silent->Records().back().voice), 0);
  source->SetMute(false);
  AudioListener::SetVolume(0.5f);
  // Source and listener volumes multiply: 0.35 * 0.5 = 0.175.
  EXPECT_FLOAT_EQ(silent->VolumeOf(silent->Records().back().voice), 0.175f);
  AudioListener::SetVolume(1);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndStopWithTheSource) {
  source->PlayOneShot(beep);
  Seconds(0.1);
  // Only 0.1 s of the first 0.5 s shot has passed, so both are counted below.
  source->PlayOneShot(beep, 0.5f);
  EXPECT_EQ(source->OneShotCount(), 2);
  EXPECT_FALSE(source->IsPlaying());  // one-shots are not the source's own clip
  EXPECT_EQ(silent->Played(), (Names{"Beep", "Beep"}));
  EXPECT_FLOAT_EQ(silent->Records().back().volume, 0.5f);
  source->Stop();
  EXPECT_EQ(source->OneShotCount(), 0);
  source->gameObject().SetActive(false);
  source->PlayOneShot(beep);  // an inactive source plays nothing
  EXPECT_EQ(silent->Played().size(), 2u);
}

TEST_F(AudioSourceTest, ALongRunKeepsItsRecordBoundedAndTheNewestCalls) {
  const auto total = static_cast<int>(SilentAudioBackend::MaxRecords) * 3;
  // The volume serves as a serial number, which lets the last record be recognised as the newest
  // call.
  for (int i = 0; i < total; ++i) silent->Play(*beep, static_cast<float>(i), false);
  EXPECT_LE(silent->Records().size(), SilentAudioBackend::MaxRecords);
  EXPECT_FLOAT_EQ(silent->Records().back().volume, static_cast<float>(total - 1));
}

TEST(AudioClipTest, OggLengthComesFromTheRateAndTheLastGranule) {
  // First page: header of 27 bytes with one segment, then the identification packet.
  std::vector<std::uint8_t> bytes = {'O', 'g', 'g', 'S', 0, 2};
  // Pads up to offset 26, where an Ogg page keeps its segment count; the one-entry segment table
  // follows, and the packet begins at 28.
  bytes.resize(26, 0);
  bytes.push_back(1);   // one segment
  bytes.push_back(30);  // of 30 bytes
  const std::uint8_t id[] = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2, 0x44, 0xAC, 0, 0};  // 44100 Hz
  bytes.insert(bytes.end(), std::begin(id), std::end(id));
  bytes.resize(bytes.size() + 14, 0);
  // Last page: granule position 88200 samples.
  std::vector<std::uint8_t> last = {'O', 'g', 'g', 'S', 0, 4, 0x88, 0x58, 0x01, 0, 0, 0, 0, 0};
  last.resize(27, 0);
  bytes.insert(bytes.end(), last.begin(), last.end());
  // The granule bytes read 0x00015888, or 88200 samples; at 44100 Hz that is 2 s.
  EXPECT_NEAR(AudioClip::MeasureLength(bytes), 2.0f, 1e-5f);
  // Index 33 is the i of vorbis, since the packet starts at 28 with its type byte.
  bytes[4 + 26 + 2 + 1] = 'X';  // not vorbis
  EXPECT_EQ(AudioClip::MeasureLength(bytes), 0);
}

}  // namespace
}  // namespace engine::testing
