/*
 * Tests the panel that asks the player to pay or cancel. Requests come in from another thread,
 * wait in line and are shown one at a time as engine frames run, and a click on a button answers
 * the request on show. The helpers look the objects up by name in the scene on each use, so they
 * reflect what the panel has built at that moment.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdklib/PurchasePanel.h"
#include "tests/engine/core/EngineFixture.h"

namespace {

using engine::GameObject;
using velto_local::PurchasePanel;

class PurchasePanelTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    panel = PurchasePanel::Create();
  }
  // Requests from a library thread, as the SDK does.
  void Request(const std::string& productId, const std::string& price, const std::string& title = "") {
    // Joining the thread before returning fixes the order of the requests and keeps the captured
    // references valid. The answer comes later, so its callback holds its own copy of productId.
    std::thread([&] {
      panel->Decide({"order-" + productId, productId, price, title}, [this, productId](bool paid) {
        answers.push_back(productId + (paid ? " paid" : " declined"));
      });
    }).join();
  }
  static GameObject* Root() { return GameObject::FindInScenes(PurchasePanel::ObjectName); }
  static GameObject* Card() { return Root()->Find("Panel"); }
  static void Click(const char* button) {
    Card()->Find(std::string("Card/") + button)->GetComponent<engine::Button>()->OnClick().Invoke();
  }
  static std::string Body() { return Card()->Find("Card/Body")->GetComponent<engine::Text>()->GetText(); }

  std::shared_ptr<PurchasePanel> panel;
  std::vector<std::string> answers;  // main thread only
};

TEST_F(PurchasePanelTest, ShowsOneRequestAtATimeAndAnswersWithThePlayersChoice) {
  ASSERT_TRUE(Root());
  EXPECT_TRUE(Root()->IsPersistent());
  EXPECT_FALSE(Card()->ActiveSelf());

  Request("gems_small", "$0.99", "300 Gems");
  Request("gems_big", "");
  engine::Engine::RunFrame();
  ASSERT_TRUE(Card()->ActiveSelf());
  EXPECT_EQ(Body(), "300 Gems\n$0.99") << "the product as the store names it, never its id";

  Click("Button_Pay");
  // The click hides the card at once, and the next request appears only with the following frame.
  EXPECT_FALSE(Card()->ActiveSelf());
  engine::Engine::RunFrame();
  // With neither title nor price, the body falls back to a general text.
  EXPECT_EQ(Body(), "In-app purchase");
  Click("Button_Cancel");
  Click("Button_Cancel");  // a second click with nothing on show answers nothing
  engine::Engine::RunFrames(2);
  EXPECT_EQ(answers, (std::vector<std::string>{"gems_small paid", "gems_big declined"}));
  EXPECT_FALSE(Card()->ActiveSelf());
}

TEST_F(PurchasePanelTest, PanelObjectGoesAwayWithItsDecider) {
  // Gives up the fixture's reference, after which the scene object must disappear within two
  // frames.
  panel.reset();
  engine::Engine::RunFrames(2);
  EXPECT_EQ(Root(), nullptr);
}

}  // namespace
