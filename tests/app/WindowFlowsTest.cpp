// The window build under an X server of the test's own: the payment panel that only the window shows, its keys
// on it, and a resized window whose layout follows the new size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <thread>

#include "tests/app/AppSessionFixture.h"
#include "tests/app/ChildProcess.h"
#include "tests/support/VirtualDisplay.h"

namespace numble::testing {
namespace {

using namespace std::chrono_literals;

class WindowFlowsTest : public AppSessionFixture {
 protected:
  void SetUp() override {
    const auto xvfb = ChildProcess::FindOnPath("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    screen = std::make_unique<VirtualDisplay>(*xvfb);
    ASSERT_FALSE(screen->display.empty()) << "Xvfb did not start";
    // As in the other window tests: the software renderer keeps the GL driver out, and the leak check stays
    // with the headless runs (the window system's libraries keep memory SDL cannot give back).
    session = std::make_unique<ConsoleSession>(
        std::vector<std::string>{"--seed", "3", "--data-dir", (work / "data").string(), "--log-level", "warning"},
        work.Path(),
        ConsoleSession::Options{false,
                                {"DISPLAY=" + screen->display, "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
                                 "LSAN_OPTIONS=detect_leaks=0"}});
    PlayUntil(StartPage, 600000);
  }

  // The app goes before its display does.
  void TearDown() override { session.reset(); }

  std::unique_ptr<VirtualDisplay> screen;
};

// Escape cancels, then Return pays: the keys go to the panel, not to the shop beneath it.
TEST_F(WindowFlowsTest, ThePaymentPanelNamesThePackAndAnswersEscapeAndReturn) {
  Send("click NewvsUIsGamesStarts:Anchors_Down/Button_Shop");
  Send("frames 30");
  for (const auto& [key, balance] : {std::pair{"Escape", 200}, {"Return", 500}}) {
    SCOPED_TRACE(key);
    Send("click NewvsUIsGameShops:Static_Image_Bg/Scroll View/Grid/ShopRow_00/Button_Buy");
    Json body;
    WaitFor([&](const Json&) {
      const Json objects = Send("tree")["objects"];
      const auto found = std::find_if(objects.begin(), objects.end(), [](const Json& o) {
        return o["path"] == "VeltoSdkPaymentPanel/Panel/Card/Body" && o["active"] == true;
      });
      if (found != objects.end()) body = *found;
      return found != objects.end();
    });
    EXPECT_EQ(body["text"], "300 Diamonds\n$0.99");
    Send(std::string("key ") + key);
    const int expected = balance;  // a structured binding cannot be captured before C++20's later fixes
    const Json state = WaitFor([&](const Json& s) { return s["tokens"] == expected && !s["toasts"].empty(); });
    EXPECT_TRUE(HasPage(state, "NewvsUIsGameShops"));
    EXPECT_EQ(Send("sdk state")["openOrders"], 0);
    EXPECT_EQ(SaveDocument()["PlayerToken"], balance);
  }
  Close();
}

TEST_F(WindowFlowsTest, AResizedWindowIsTheScreenTheLayoutUses) {
  for (const auto& [width, height] : {std::pair{900, 600}, {420, 1000}}) {
    const Json size = Send("window " + std::to_string(width) + " " + std::to_string(height));
    EXPECT_EQ(size["width"], width);
    EXPECT_EQ(size["height"], height);
  }
  Send("click NewvsUIsGamesStarts:Anchors_Down/Button_Start");
  PlayUntil("NewvUIsGamesCourses", 600);
  EXPECT_EQ(Send("drop 1 2")["dropped"], true);
  Close();
}

}  // namespace
}  // namespace numble::testing
