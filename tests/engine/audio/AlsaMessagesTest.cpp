#include "engine/audio/AlsaMessages.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/LogCapture.h"

namespace engine {
namespace {

TEST(AlsaMessagesTest, TheSoundLibrarysMessagesBecomeInfoLinesWithTheirArguments) {
  LogCapture log;
  AlsaMessages::Forward("pcm.c", 2666, "snd_pcm_open_noupdate", -2, "Unknown PCM %s on card %d", "default", 0);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "[Audio] ALSA: Unknown PCM default on card 0"));
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "ALSA"));
  EXPECT_FALSE(log.Contains(LogLevel::Error, "ALSA"));
  AlsaMessages::RouteToLog();  // installing it twice, or on a machine without the library, is harmless
  AlsaMessages::RouteToLog();
}

}  // namespace
}  // namespace engine
