/*
 * Runs the SDL_mixer backend on SDL's dummy audio driver and checks what happens between asking
 * for a clip and having it decoded. Playing a new clip starts a decode in the background; the
 * voice exists at once, and an engine frame after the decode puts it on a mixer channel. The tests
 * use long generated WAVs to stay in that gap, then compare the backend's view of a voice with the
 * mixer's own channel counts.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerChunk.h"
#include "engine/core/LogCapture.h"
#include "tests/engine/core/EngineFixture.h"

namespace engine::testing {
namespace {

using Voice = AudioBackend::Voice;

// A mono 16-bit WAV of silence; at 8 kHz the mixer converts it to its own rate, which takes a while for long ones.
std::vector<std::uint8_t> Wav(int seconds) {
  const std::uint32_t rate = 8000;
  const std::uint32_t data = rate * 2 * static_cast<std::uint32_t>(seconds);
  std::string head;
  const auto text = [&](const char* t) { head += std::string(t, 4); };
  const auto le = [&](std::uint32_t v, int count) {
    for (int i = 0; i < count; ++i) head.push_back(static_cast<char>(v >> (8 * i)));
  };
  text("RIFF");
  // The RIFF size leaves out its own first 8 bytes: the 44-byte header less 8 is 36.
  le(36 + data, 4);
  text("WAVE");
  text("fmt ");
  le(16, 4);
  le(1, 2);  // PCM
  le(1, 2);  // mono
  le(rate, 4);
  le(rate * 2, 4);
  le(2, 2);
  le(16, 2);
  text("data");
  le(data, 4);
  std::vector<std::uint8_t> bytes(head.begin(), head.end());
  bytes.resize(bytes.size() + data, 0);
  return bytes;
}

// A paused channel still counts as playing for SDL_mixer, so a paused voice gives 1 here and 1 in
// the count below.
int ChannelsPlaying() { return Mix_Playing(-1); }
int ChannelsPaused() { return Mix_Paused(-1); }

// The volume of the one channel that plays, or -1.
int PlayingVolume() {
  for (int c = 0; c < Mix_AllocateChannels(-1); ++c) {
    if (Mix_Playing(c)) return Mix_Volume(c, -1);
  }
  return -1;
}

class SdlMixerBackendTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Must be set before Open, as SDL picks its driver when audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    backend = SdlMixerBackend::Open();
    ASSERT_TRUE(backend) << "the dummy audio driver did not open";
  }
  void TearDown() override {
    backend.reset();
    EngineFixture::TearDown();
  }

  // Each caller plays the clip first; with no chunk in backendData this would go through a null
  // pointer.
  static void WaitDecoded(const AudioClip& clip) { std::static_pointer_cast<MixerChunk>(clip.backendData)->Wait(); }

  std::unique_ptr<SdlMixerBackend> backend;
};

TEST_F(SdlMixerBackendTest, AVoicePlayedWhileItsClipDecodesKeepsWhatIsAskedOfItAndStartsAtTheNextFrame) {
  struct Case {
    const char* name;
    std::function<void(SdlMixerBackend&, Voice)> meanwhile;
    int playing;  // channels after the decode and a frame
    int paused;
    bool alive;
    bool audible;
    int volume;  // of the playing channel
  };
  // Channel volumes run to 128, so 0.25 gives 32; -1 means that no channel plays.
  const std::vector<Case> cases{
      {"nothing", [](SdlMixerBackend&, Voice) {}, 1, 0, true, true, MIX_MAX_VOLUME},
      {"paused", [](SdlMixerBackend& b, Voice v) { b.Pause(v); }, 1, 1, true, false, MIX_MAX_VOLUME},
      {"paused and resumed", [](SdlMixerBackend& b, Voice v) { b.Pause(v); b.Resume(v); }, 1, 0, true, true,
       MIX_MAX_VOLUME},
      {"volume", [](SdlMixerBackend& b, Voice v) { b.SetVolume(v, 0.25f); }, 1, 0, true, true, 32},
      {"stopped", [](SdlMixerBackend& b, Voice v) { b.Stop(v); }, 0, 0, false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new clip per case, so that no earlier decode is reused; its 30 s keep the decode busy
    // while meanwhile runs.
    AudioClip clip(c.name, Wav(30));
    const Voice voice = backend->Play(clip, 1.0f, true);
    ASSERT_NE(voice, 0u);
    c.meanwhile(*backend, voice);
    ASSERT_EQ(ChannelsPlaying(), 0) << "the clip was decoded before the frame could ask for it";
    EXPECT_EQ(backend->IsAlive(voice), c.alive);
    EXPECT_EQ(backend->IsPlaying(voice), c.audible);
    WaitDecoded(clip);
    // The decode alone starts nothing; this frame moves the voice to a channel with the pause and
    // volume asked for earlier.
    Engine::RunFrames(1);
    EXPECT_EQ(ChannelsPlaying(), c.playing);
    EXPECT_EQ(ChannelsPaused(), c.paused);
    EXPECT_EQ(PlayingVolume(), c.volume);
    EXPECT_EQ(backend->IsAlive(voice), c.alive);
    EXPECT_EQ(backend->IsPlaying(voice), c.audible);
    // The counts cover all channels, so this one must be free before the next case.
    backend->Stop(voice);
    EXPECT_EQ(ChannelsPlaying(), 0);
  }
}

TEST_F(SdlMixerBackendTest, ADecodedClipPlaysAtOnceAndOneThatCannotBeDecodedEndsItsVoice) {
  AudioClip clip("tone", Wav(1));
  // Stopping the voice leaves the decode running. No frame is run before the next count, because a
  // decoded clip needs none.
  backend->Stop(backend->Play(clip, 1.0f, false));
  WaitDecoded(clip);
  const Voice again = backend->Play(clip, 1.0f, true);
  EXPECT_EQ(ChannelsPlaying(), 1);
  EXPECT_TRUE(backend->IsPlaying(again));
  backend->Stop(again);

  LogCapture log;
  AudioClip broken("broken", std::vector<std::uint8_t>(64, 7));
  const Voice voice = backend->Play(broken, 1.0f, false);
  WaitDecoded(broken);
  Engine::RunFrames(1);
  EXPECT_FALSE(backend->IsAlive(voice));
  EXPECT_EQ(ChannelsPlaying(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Audio] cannot decode broken"));
}

TEST_F(SdlMixerBackendTest, TheDeviceClosesOnlyAfterTheDecodesUnderWayEvenOfStoppedVoices) {
  AudioClip playing("playing", Wav(30));
  AudioClip stopped("stopped", Wav(30));
  backend->Play(playing, 1.0f, false);
  backend->Stop(backend->Play(stopped, 1.0f, false));
  backend.reset();
  // Ready is asked without a Wait: the reset itself must have waited for both decodes.
  EXPECT_TRUE(std::static_pointer_cast<MixerChunk>(playing.backendData)->Ready());
  EXPECT_TRUE(std::static_pointer_cast<MixerChunk>(stopped.backendData)->Ready());
}

}  // namespace
}  // namespace engine::testing
