/*
 * Exercises the account chooser panel, first alone and then behind a running library.
 * AccountChooserTest hands requests to the chooser from another thread, runs engine frames so the
 * panel picks them up, then clicks its buttons and compares the recorded answers.
 * ChooserConsoleTest starts both library and engine and works the same panel through console
 * commands. In both, nothing is on show until a frame has run after the request.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <thread>

#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdklib/AccountChooser.h"
#include "sdklib/SdkConsoleCommands.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/sdklib/SdkTestSupport.h"

namespace {

using engine::GameObject;
using velto_local::AccountChooser;
using velto_local::SignInDecider;

// Usable only while the chooser's object is in a scene, so the test that destroys the chooser
// looks the object up itself.
GameObject* Card() { return GameObject::FindInScenes(AccountChooser::ObjectName)->Find("Panel"); }
bool Showing() { return Card()->ActiveSelf(); }
// Takes a path below the card: "Button_Account1/Text" is looked up as "Card/Button_Account1/Text".
GameObject* Part(const std::string& name) { return Card()->Find("Card/" + name); }
std::string TextOf(GameObject* object) { return object->GetComponent<engine::Text>()->GetText(); }
// Invokes the handler directly, without pointer input, so a test can also click a button whose
// panel is already hidden.
void Click(const std::string& button) { Part(button)->GetComponent<engine::Button>()->OnClick().Invoke(); }

void PressEscape() {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_ESCAPE;
  // Raised directly instead of going through SDL's queue, so the answer can be checked without
  // running a frame.
  engine::Engine::SdlEvent.Invoke(event);
}

class AccountChooserTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Comes after the base SetUp because the chooser puts an object into the engine's scenes.
    chooser = AccountChooser::Create();
  }
  // Asks from a library thread, as the SDK does.
  void Ask(std::uint64_t id, std::vector<std::string> ids) {
    SignInDecider::Request request{id, {}};
    for (const auto& account : ids) request.accounts.push_back({account, "label " + account, 0});
    // The join keeps the captured references valid. It also requires Decide to return without
    // waiting for the answer, as the frames that show the panel run on this thread afterwards.
    std::thread([&] {
      // An answer without an account is recorded as "guest", so one list of strings covers both
      // kinds.
      chooser->Decide(request, [this](std::optional<std::string> answer) { answers.push_back(answer.value_or("guest")); });
    }).join();
  }

  std::shared_ptr<AccountChooser> chooser;
  std::vector<std::string> answers;  // main thread only
};

TEST_F(AccountChooserTest, OffersOneButtonPerAccountAndAnswersWithThePick) {
  EXPECT_TRUE(GameObject::FindInScenes(AccountChooser::ObjectName)->IsPersistent());
  EXPECT_FALSE(Showing());
  Ask(1, {"bob", "alice", "vt01"});
  engine::Engine::RunFrame();
  ASSERT_TRUE(Showing());
  EXPECT_EQ(TextOf(Part("Title")), "Sign in");
  EXPECT_EQ(TextOf(Part("Button_Account1/Text")), "label bob");
  EXPECT_EQ(TextOf(Part("Button_Account3/Text")), "label vt01");
  EXPECT_TRUE(Part("Button_Account3")->ActiveSelf());
  // The button for a fourth account exists but is switched off, as only three accounts were
  // offered.
  EXPECT_FALSE(Part("Button_Account4")->ActiveSelf());
  EXPECT_EQ(TextOf(Part("Button_NewGuest/Text")), "New guest");

  Click("Button_Account2");
  Click("Button_Account1");  // nothing on show any more: no second answer
  EXPECT_FALSE(Showing());
  EXPECT_EQ(answers, std::vector<std::string>{"alice"});
}

// The action is "escape" or the name of a button; expected is the account id answered, or "guest".
struct AnswerCase {
  const char* action;
  const char* expected;
};

class ChooserAnswerTest : public AccountChooserTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ChooserAnswerTest, ClosingSignsTheMostRecentAccountInAndOnlyTheGuestButtonStartsAGuest) {
  // The first account in the list counts as the most recent one, so closing answers bob.
  Ask(1, {"bob", "alice"});
  engine::Engine::RunFrame();
  const std::string action = GetParam().action;
  if (action == "escape") {
    PressEscape();
  } else {
    Click(action);
  }
  EXPECT_EQ(answers, std::vector<std::string>{GetParam().expected});
  EXPECT_FALSE(Showing());
}

INSTANTIATE_TEST_SUITE_P(Actions, ChooserAnswerTest,
                         ::testing::Values(AnswerCase{"escape", "bob"}, AnswerCase{"Button_Close", "bob"},
                                           AnswerCase{"Button_NewGuest", "guest"}));

TEST_F(AccountChooserTest, AWithdrawnRequestIsHiddenOrSkippedAndTheNextShown) {
  Ask(1, {"bob"});
  Ask(2, {"carol"});
  Ask(3, {"dave"});
  // Three requests wait, but only the first is shown; the others wait their turn.
  engine::Engine::RunFrame();
  ASSERT_EQ(TextOf(Part("Button_Account1/Text")), "label bob");
  chooser->Withdraw(1);  // on show
  chooser->Withdraw(2);  // waiting
  // Request 1 leaves the screen and request 2 is passed over, which leaves dave's.
  engine::Engine::RunFrames(2);
  ASSERT_TRUE(Showing());
  EXPECT_EQ(TextOf(Part("Button_Account1/Text")), "label dave");
  Click("Button_Account1");
  // Neither withdrawn request got an answer, not even an empty one.
  EXPECT_EQ(answers, std::vector<std::string>{"dave"});
}

TEST_F(AccountChooserTest, PanelObjectGoesAwayWithItsDecider) {
  chooser.reset();
  // The object is looked up after two frames rather than right after the reset, which leaves the
  // engine time to remove it.
  engine::Engine::RunFrames(2);
  EXPECT_EQ(GameObject::FindInScenes(AccountChooser::ObjectName), nullptr);
}

// The console drives the chooser of a running library, headless.
class ChooserConsoleTest : public sdktest::SdkLibraryTest {
 protected:
  void SetUp() override {
    SdkLibraryTest::SetUp();
    engine::EngineOptions options;
    options.dataDir = engineData.Path();
    options.sourceAssetsDir = NUMBLE_SOURCE_ASSETS;
    options.seed = 1;
    // The systems are installed before Init starts the engine.
    engine::EngineSystems::Install();
    ASSERT_TRUE(engine::Engine::Init(options));
  }
  void TearDown() override {
    // The library goes down first, while the engine is still up.
    SdkLibraryTest::TearDown();
    engine::Engine::Shutdown();
  }
  static sdktest::Json Run(std::vector<std::string> words) { return velto_local::SdkConsoleCommands::Run(words); }
  // Frames until the chooser shows what the library asked (the worker asks, the panel polls).
  static bool FramesUntilShowing() {
    // Bounded, so a chooser that does not appear fails the test instead of hanging it. The sleep
    // of 1 ms per frame gives the library's worker time to ask, at least half a second over 500
    // frames.
    for (int frame = 0; frame < 500; ++frame) {
      engine::Engine::RunFrame();
      if (Showing()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  engine::testing::TempDir engineData;
};

TEST_F(ChooserConsoleTest, ShowOffersTheKnownAccountsAndPickSwitchesToOne) {
  EXPECT_EQ(Run({"chooser", "show"})["ok"], false) << "no library running";
  Start();
  BootstrapAndWait();
  const std::string guest = Call("getUserId").AsString();
  ASSERT_TRUE(bridge->Sdk()->SwitchAccount("alice"));
  // The first BootstrapReady came from the bootstrap, the second from the switch to alice.
  ASSERT_TRUE(listener->WaitFor("BootstrapReady", 2));
  Settle();
  EXPECT_EQ(Run({"chooser", "pick", "1"})["ok"], false) << "nothing on show";

  const auto shown = Run({"chooser", "show"});
  ASSERT_EQ(shown["ok"], true) << shown.dump();
  EXPECT_EQ(shown["offered"][0]["id"], "alice");
  EXPECT_EQ(shown["offered"][1]["id"], guest);
  ASSERT_TRUE(FramesUntilShowing());
  EXPECT_EQ(Run({"chooser", "pick", "3"})["ok"], false) << "only two accounts offered";
  // Picks count from 1, so "2" is offered[1], the guest.
  EXPECT_EQ(Run({"chooser", "pick", "2"}), (sdktest::Json{{"ok", true}, {"account", guest}}));
  ASSERT_TRUE(listener->WaitFor("BootstrapReady", 3));
  EXPECT_EQ(Call("getUserId").AsString(), guest);

  ASSERT_EQ(Run({"chooser", "show"})["ok"], true);
  ASSERT_TRUE(FramesUntilShowing());
  // After the pick the guest is the most recent account, so closing answers with the account
  // already signed in and no fourth BootstrapReady follows.
  EXPECT_EQ(Run({"chooser", "close"})["account"], guest);
  Settle();
  EXPECT_EQ(listener->Payloads("BootstrapReady").size(), 3u) << "closing keeps the signed-in account";
  // Too few or too many words: no action, a pick without a number, and a show with an extra word.
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"chooser"}, {"chooser", "pick"}, {"chooser", "show", "now"}}) {
    EXPECT_EQ(Run(words)["ok"], false) << words.size();
  }
}

}  // namespace
