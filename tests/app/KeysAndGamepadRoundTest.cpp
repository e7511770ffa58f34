// A whole round, tutorial included, played by a player who never touches the mouse: once with keys only
// (real SDL key events through the platform's queue) and once with a game controller only (a virtual
// controller plugged in while the game runs, through SDL's game controller layer). The real numble in
// device mode over the local SDK, headless on the fixed clock, driven through its console; no click,
// drop, tap or bot command is sent once the start page shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/app/AppSessionFixture.h"

namespace numble::testing {
namespace {

constexpr const char* Tutorial = "NewvUIsGamesCourses";
constexpr const char* Tips = "NewvsUIsGamesTipss";
constexpr const char* Revive = "NewvsUIsGamesResurrections";
constexpr const char* Results = "NewvsUIsGamesResults";
constexpr const char* Pause = "NewvUIsGamesPauses";
constexpr const char* Mask = "NewvUIsGamesMasks";

// The presses of one kind of input.
struct Presses {
  const char* next;
  const char* activate;
  const char* back;
  const char* up;
  const char* down;
  const char* left;
  const char* right;
};
constexpr Presses Keys{"key Tab", "key Return", "key Escape", "key Up", "key Down", "key Left", "key Right"};
constexpr Presses Pad{"pad rb", "pad a", "pad b", "pad up", "pad down", "pad left", "pad right"};

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

class KeysAndGamepadRoundTest : public AppSessionFixture {
 protected:
  Json Focus() { return Send("focus"); }
  std::string Top() { return Focus()["top"]; }
  // Frames until the page faced is `page` (a pop-up that lets taps through is looked through).
  bool WaitForTop(const std::string& page, int frames = 1200) {
    for (int waited = 0; waited < frames; waited += 10) {
      if (Top() == page) return true;
      Send("frames 10");
    }
    return Top() == page;
  }
  // Frames until the board rests under the page faced.
  void WaitForRest(const std::string& page) {
    for (int waited = 0; waited < 1200; waited += 10) {
      if (State()["isDrag"] == true && Top() == page) return;
      Send("frames 10");
    }
    FAIL() << "the board did not come to rest under " << page;
  }
  void FocusOn(const Presses& in, const std::string& button) {
    for (int i = 0; i < 12; ++i) {
      const Json focus = Focus()["focus"];
      if (focus.is_string() && EndsWith(focus.get<std::string>(), button)) return;
      Send(in.next);
    }
    FAIL() << "the focus never reached " << button;
  }
  void CursorTo(const Presses& in, int column, int line) {
    if (Focus()["cursor"].is_null()) Send(in.up);  // the first press shows the cursor where it is
    Json at = Focus()["cursor"];
    ASSERT_TRUE(at.is_array()) << at.dump();
    for (int c = at[0]; c < column; ++c) Send(in.right);
    for (int c = at[0]; c > column; --c) Send(in.left);
    for (int l = at[1]; l < line; ++l) Send(in.up);
    for (int l = at[1]; l > line; --l) Send(in.down);
    EXPECT_EQ(Focus()["cursor"], Json::array({column, line}));
  }
  // Drops the front card on the cell with the cursor; whether the card left the hand.
  bool DropAt(const Presses& in, int column, int line) {
    const std::size_t before = State()["hand"].size();
    CursorTo(in, column, line);
    Send(in.activate);
    return State()["hand"].size() < before;
  }

  // From the start page: Play, the tutorial's two guided drops (a wrong cell first, which the tutorial
  // refuses exactly as it refuses a drag) and its closing tip.
  void PlayTutorial(const Presses& in) {
    FocusOn(in, "Anchors_Down/Button_Start");
    Send(in.activate);
    ASSERT_TRUE(WaitForTop(Tutorial));
    WaitForRest(Tutorial);
    EXPECT_FALSE(DropAt(in, 3, 3));
    EXPECT_TRUE(DropAt(in, 1, 2));
    WaitForRest(Tutorial);
    EXPECT_TRUE(DropAt(in, 2, 2));
    ASSERT_TRUE(WaitForTop(Tips, 3000));
    Send(in.back);
    ASSERT_TRUE(WaitForTop(GamePage));
    EXPECT_EQ(SaveDocument()["GameCourse"], 1);
  }

  struct Round {
    int drops = 0;
    int revivesDeclined = 0;
  };
  // Drops cards on the cells in turn until the round is lost; declines the revives once their close button
  // shows and waits for the results.
  Round PlayToResults(const Presses& in) {
    Round round;
    int cell = 0;
    for (int step = 0; step < 2000; ++step) {
      const Json state = State();
      const std::string top = Top();
      if (AppSessionFixture::HasPage(state, Results) && top == Results) return round;
      if (top == Revive) {
        Send("frames 150");  // the decline shows after two seconds
        Send(in.back);
        ++round.revivesDeclined;
      } else if (top == GamePage && state["isDrag"] == true && !state["hand"].empty()) {
        if (DropAt(in, cell % 5, (cell / 5) % 5)) ++round.drops;
        cell += 7;  // a walk over every cell that rarely lines equal numbers up
      } else {
        Send("frames 10");
      }
    }
    ADD_FAILURE() << "the round did not end";
    return round;
  }

  bool PaymentPanelShows() {
    const Json objects = Send("tree")["objects"];
    return std::any_of(objects.begin(), objects.end(), [](const Json& o) {
      return o["path"] == "VeltoSdkPaymentPanel/Panel/Card/Body" && o["active"] == true;
    });
  }

  void ExpectOnResults() {
    const Json state = State();
    EXPECT_EQ(state["state"], "Over");
    EXPECT_TRUE(AppSessionFixture::HasPage(state, Results));
    EXPECT_TRUE(state["hand"].empty());
    EXPECT_EQ(SaveDocument()["HaveGame"], 0);
  }
};

TEST_F(KeysAndGamepadRoundTest, AWholeRoundWithKeysOnly) {
  Launch();
  PlayTutorial(Keys);
  // The pause key and back, the hammer armed and disarmed with keys: nothing spent.
  WaitForRest(GamePage);
  const int tokens = State()["tokens"];
  Send("key Escape");
  EXPECT_TRUE(WaitForTop(Pause, 120));
  Send("key Escape");
  EXPECT_TRUE(WaitForTop(GamePage, 120));
  Send("key H");
  EXPECT_EQ(Top(), Mask);
  Send("key Escape");
  EXPECT_TRUE(WaitForTop(GamePage, 120));
  EXPECT_EQ(State()["tokens"], tokens);

  EXPECT_GT(PlayToResults(Keys).drops, 0);
  ExpectOnResults();
  // Play again from the results, a normal round this time: its loss offers a revive, declined with Escape.
  FocusOn(Keys, "Button_Continue");
  Send("key Return");
  ASSERT_TRUE(WaitForTop(GamePage));
  const Round second = PlayToResults(Keys);
  EXPECT_GT(second.drops, 0);
  EXPECT_GE(second.revivesDeclined, 1);
  ExpectOnResults();
  Close();
}

TEST_F(KeysAndGamepadRoundTest, AWholeRoundWithAGameControllerPluggedInWhileTheGameRuns) {
  Launch();
  EXPECT_EQ(Send("pad attach")["opened"], 1);
  PlayTutorial(Pad);
  // Start pauses and resumes; X arms the hammer and A uses it on the cursor's cell.
  WaitForRest(GamePage);
  const int tokens = State()["tokens"];
  Send("pad start");
  EXPECT_TRUE(WaitForTop(Pause, 120));
  Send("pad start");
  EXPECT_TRUE(WaitForTop(GamePage, 120));
  Send("pad x");
  EXPECT_EQ(Top(), Mask);
  const Json board = State()["board"];
  CursorTo(Pad, 0, 0);
  Send("pad a");
  WaitForRest(GamePage);
  EXPECT_EQ(State()["tokens"], tokens - 100);
  EXPECT_NE(State()["board"], board);
  // The stick moves the cursor as the d-pad does.
  Send("pad lean right");
  EXPECT_EQ(Focus()["cursor"], Json::array({1, 0}));

  EXPECT_GT(PlayToResults(Pad).drops, 0);
  ExpectOnResults();
  Send("pad detach");
  Close();
}

TEST_F(KeysAndGamepadRoundTest, ReturnOnThePaymentPanelPaysOnceAndPressesNothingBeneathIt) {
  Launch();
  Send("sdk payment-panel on");
  FocusOn(Keys, "Anchors_Down/Button_Shop");
  Send("key Return");
  ASSERT_TRUE(WaitForTop("NewvsUIsGameShops", 120));
  Send("frames 30");
  FocusOn(Keys, "ShopRow_00/Button_Buy");
  Send("key Return");
  WaitFor([&](const Json&) { return PaymentPanelShows(); });
  Send("key Return");  // the panel's Pay; the focused Buy beneath it must not take the same key
  WaitFor([](const Json& s) { return s["tokens"] == 500; });
  Send("sleep 700");
  EXPECT_FALSE(PaymentPanelShows());
  EXPECT_EQ(Send("sdk state")["openOrders"], 0);
  EXPECT_EQ(State()["tokens"], 500);
  EXPECT_EQ(SaveDocument()["PlayerToken"], 500);
  Close();
}

TEST_F(KeysAndGamepadRoundTest, AGiftCodeIsEnteredAndClaimedWithKeys) {
  Launch();
  FocusOn(Keys, "Anchors_Down/Button_Gift");
  Send("key Return");
  ASSERT_TRUE(WaitForTop("NewvsUIsGamesGiftCodes", 120));
  FocusOn(Keys, "RedeemCodePanel");  // the code field takes the focus like a button
  Send("key Return");                // and Enter starts typing in it
  Send("type NUMBLE100");
  Send("key D");  // a letter while typing is text, not a move of the focus
  Send("key Return");
  EXPECT_TRUE(EndsWith(Focus()["focus"].get<std::string>(), "RedeemCodePanel"));
  FocusOn(Keys, "ClaimBtn");
  Send("key Return");
  const Json state = WaitFor([](const Json& s) { return s["tokens"] == 300; });
  EXPECT_TRUE(AppSessionFixture::HasPage(state, "NewvsUIsGamesGiftCodes"));
  Close();
}

}  // namespace
}  // namespace numble::testing
