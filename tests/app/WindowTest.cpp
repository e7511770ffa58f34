#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <memory>
#include <regex>

#include "tests/app/ChildProcess.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/engine/core/EngineFixture.h"

namespace numble::testing {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto xvfb = ChildProcess::FindOnPath("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    screen = std::make_unique<VirtualDisplay>(*xvfb);
    ASSERT_FALSE(screen->display.empty()) << "Xvfb did not start";
  }
  std::unique_ptr<ChildProcess> Start(std::vector<std::string> args, const std::string& input) {
    // The window's size is read from the engine's info line.
    args.insert(args.begin(), {ChildProcess::NumbleBinary().string(), "--data-dir", (work.Path() / "data").string(),
                               "--log-level", "info"});
    // SDL loads the window system's libraries at run time and unloads them at quit, so what they keep for
    // the process can be neither named nor told apart from ours: the leak check stays with the headless
    // console tests, which run the same app without them. The software renderer keeps the GL driver out.
    return std::make_unique<ChildProcess>(
        args, input, work.Path(),
        std::vector<std::string>{"DISPLAY=" + screen->display, "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
                                 "LSAN_OPTIONS=detect_leaks=0"});
  }

  engine::testing::TempDir work;
  std::unique_ptr<VirtualDisplay> screen;
};

TEST_F(WindowTest, OpensAPortraitWindowRunsAndClosesCleanlyOnQuit) {
  const auto result = Start({"--console"}, "frames 30\nquit\n")->Wait(60s);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "{\"ok\":true,\"frame\":30}\n{\"ok\":true}\n");
  EXPECT_THAT(result.err, ::testing::Not(HasSubstr("ERROR")));

  std::smatch size;
  ASSERT_TRUE(std::regex_search(result.err, size, std::regex("Window (\\d+)x(\\d+)"))) << result.err;
  const int width = std::stoi(size[1]);
  const int height = std::stoi(size[2]);
  EXPECT_LE(height, 1024);
  EXPECT_NEAR(static_cast<double>(width) / height, 1300.0 / 2208.0, 0.005);
}

TEST_F(WindowTest, ATerminationRequestQuitsTheLoopCleanly) {
  // Without the console the window just plays; the request arrives as the app's quit event.
  auto child = Start({}, "");
  ASSERT_TRUE(child->WaitForError("Window ", 30s));
  child->Signal(SIGTERM);
  const auto result = child->Wait(30s);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace numble::testing
