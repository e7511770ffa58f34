#include <gtest/gtest.h>

#include "tests/app/AppSessionFixture.h"

namespace numble::testing {
namespace {

using AccountChooserFlowTest = AppSessionFixture;

// After a logout the headless library starts a new guest; the chooser brings the earlier account back.
TEST_F(AccountChooserFlowTest, AfterALogoutTheChooserSignsTheEarlierAccountBackIn) {
  Launch();
  const std::string first = Send("sdk state").value("account", std::string());
  Send("sdk restart off");
  Send("click NewvsUIsGamesStarts:Anchors_UpLeft/Button_Settings");
  Send("frames 40");
  Send("click NewvsUIsGamesSettings:Button_Logout");
  WaitFor([&](const Json& s) { return HasPage(s, StartPage) && Send("sdk state").value("account", first) != first; });

  const Json shown = Send("sdk chooser show");
  ASSERT_EQ(shown["offered"].size(), 2u);
  EXPECT_EQ(shown["offered"][1]["id"], first);
  Send("sleep 100");  // the library asks on its own thread
  Send("frames 2");   // the panel takes the request on its next frame
  EXPECT_EQ(Send("sdk chooser pick 2")["account"], first);
  WaitFor([&](const Json& s) {
    return HasPage(s, StartPage) && SaveDocument().value("SdkAccountId", "") == first;
  });
  EXPECT_EQ(Send("sdk state")["account"], first);
  Close();
}

// One Escape answers the chooser only: the page beneath it stays.
TEST_F(AccountChooserFlowTest, EscapeClosesTheChooserAndLeavesThePageBeneath) {
  Launch();
  const std::string account = Send("sdk state").value("account", std::string());
  Send("click NewvsUIsGamesStarts:Anchors_UpLeft/Button_Settings");
  Send("frames 40");
  ASSERT_EQ(Send("sdk chooser show")["offered"].size(), 1u);
  Send("sleep 100");
  Send("frames 2");
  ASSERT_TRUE(Shows("Button_NewGuest"));
  Send("key Escape");
  Send("frames 40");
  EXPECT_FALSE(Shows("Button_NewGuest"));
  EXPECT_TRUE(HasPage(State(), "NewvsUIsGamesSettings"));
  EXPECT_EQ(Send("sdk state")["account"], account) << "closing signs the most recent account in";
  Close();
}

}  // namespace
}  // namespace numble::testing
