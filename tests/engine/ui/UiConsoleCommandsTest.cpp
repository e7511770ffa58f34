/*
 * Drives the console commands click, type, tree and shot against a small page and checks both
 * their JSON replies and their effect on the scene. SetUp builds the page, installs a resolver
 * that maps the name StartPage to it and registers the commands in the fixture's own registry. Run
 * looks a command up there and unwraps its reply. Clicks that reach the button raise a shared
 * counter, so a test can tell a reply of success from a click that arrived.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <map>

#include "engine/core/ConsoleRegistry.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiConsoleCommands.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

using Json = UiConsoleCommands::Json;

class UiConsoleCommandsTest : public UiFixture {
 protected:
  // Builds UIRoot/StartPage/Anchors_Down/Button_Start, which the tests address either from the
  // root or as "StartPage:" followed by the path below the page.
  void SetUp() override {
    UiFixture::SetUp();
    root = MakeCanvas("UIRoot");
    page = RectTransform::CreateObject("StartPage", root);
    // Anchors at opposite corners with a zero size delta stretch the page over its whole parent.
    page->rectTransform()->SetAnchors({0, 0}, {1, 1});
    page->rectTransform()->SetSizeDelta({0, 0});
    GameObject* anchors = RectTransform::CreateObject("Anchors_Down", page);
    start = MakeImage("Button_Start", anchors, {0, -400}, {300, 120});
    start->gameObject().AddComponent<Button>()->OnClick().AddListener([this] { ++clicks; });
    UiConsoleCommands::SetPageResolver([this](std::string_view name) { return name == "StartPage" ? page : nullptr; });
    UiConsoleCommands::Register(commands);
  }
  void TearDown() override {
    // The resolver captured this fixture and is set through a static call, so it must be cleared
    // before the fixture is destroyed.
    UiConsoleCommands::SetPageResolver({});
    UiFixture::TearDown();
  }
  Json Run(const std::string& name, std::string_view rest = {}) {
    // Both dereferences assume success: the command must be registered and must give its reply
    // directly, otherwise there is nothing to unwrap.
    return *(*commands.Find(name))(ConsoleRegistry::Args{{}, std::string(rest)}).reply;
  }

  GameObject* root = nullptr;
  GameObject* page = nullptr;
  Image* start = nullptr;
  int clicks = 0;
  ConsoleRegistry commands;
};

TEST_F(UiConsoleCommandsTest, ClickByPageAndChildPathOrByRootPath) {
  EXPECT_EQ(Run("click", "StartPage:Anchors_Down/Button_Start"), (Json{{"ok", true}, {"hit", "Button_Start"}}));
  // The same button by its full path. The counter below reaches 2, so both forms delivered a real
  // click.
  EXPECT_EQ(Run("click", "UIRoot/StartPage/Anchors_Down/Button_Start")["hit"], "Button_Start");
  EXPECT_EQ(clicks, 2);
  // A child graphic without a handler of its own: the click bubbles to the button, which took it.
  MakeImage("Label", &start->gameObject(), {0, 0}, {100, 50});
  EXPECT_EQ(Run("click", "StartPage:Anchors_Down/Button_Start/Label")["hit"], "Button_Start");
  EXPECT_EQ(clicks, 3);
}

TEST_F(UiConsoleCommandsTest, ClickFailsWhenMissingInactiveOrCovered) {
  struct Case {
    std::string path;
    std::string error;
  };
  start->gameObject().SetActive(false);
  EXPECT_EQ(Run("click", "StartPage:Anchors_Down/Button_Start")["error"],
            "StartPage:Anchors_Down/Button_Start is inactive");
  // Active again before the table runs, so that its last case fails because of the mask and not
  // because the button is inactive.
  start->gameObject().SetActive(true);
  // The mask is a later child of the root than the page and has the full 1300 x 2208 of the
  // canvas, so it lies over the button. Being half transparent does not let the click through.
  MakeImage("Mask", root, {0, 0}, {1300, 2208}, {0, 0, 0, 0.5f});
  const Case cases[] = {
      {"StartPage:Anchors_Down/Nope", "no object Anchors_Down/Nope in page StartPage"},
      {"OtherPage:Anchors_Down", "no page OtherPage"},
      {"Nowhere/At/All", "no object at Nowhere/At/All"},
      {"StartPage:Anchors_Down/Button_Start", "StartPage:Anchors_Down/Button_Start is covered by UIRoot/Mask"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Json reply = Run("click", c.path);
    EXPECT_EQ(reply["ok"], false);
    EXPECT_EQ(reply["error"], c.error);
  }
  // None of the failed commands may have clicked the button on the way.
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiConsoleCommandsTest, TypeGoesToTheSelectedInputFieldWithinItsLimit) {
  // Runs before the field exists, so there is nothing that could take the text.
  EXPECT_EQ(Run("type", "abc")["error"], "no input field is selected");
  Image* box = MakeImage("Code", page, {0, 200}, {600, 100});
  GameObject* label = RectTransform::CreateObject("Text", &box->gameObject());
  auto* text = label->AddComponent<Text>();
  text->SetRaycastTarget(false);
  auto* field = box->gameObject().AddComponent<InputField>();
  field->SetTextComponent(text);
  field->SetCharacterLimit(5);
  std::string changed;
  field->OnValueChanged().AddListener([&](const std::string& v) { changed = v; });

  EXPECT_EQ(Run("click", "StartPage:Code")["hit"], "Code");
  EXPECT_TRUE(field->IsFocused());
  Engine::RunFrame();
  GameObject* caret = label->Find("Caret");
  ASSERT_NE(caret, nullptr);
  EXPECT_TRUE(caret->ActiveSelf());  // the first half of its blink
  // Nine characters are typed against a limit of five. The command still succeeds, and its reply
  // carries the text the field kept, not the text that was sent.
  EXPECT_EQ(Run("type", "GIFT-2026"), (Json{{"ok", true}, {"text", "GIFT-"}}));
  EXPECT_EQ(text->GetText(), "GIFT-");
  EXPECT_EQ(changed, "GIFT-");

  // Typing through SDL text input and Backspace, then a press elsewhere ends the editing.
  std::string ended;
  field->OnEndEdit().AddListener([&](const std::string& v) { ended = v; });
  // The order matters at the limit: Backspace cuts "GIFT-" to "GIFT", which leaves room for the X.
  // The other way round the X would meet a full field. Both events wait in the queue until
  // ProcessQueued.
  EventSystem::Key(SDLK_BACKSPACE);
  EventSystem::TextInput("X");
  EventSystem::ProcessQueued();
  EXPECT_EQ(field->GetText(), "GIFTX");
  Run("click", "StartPage:Anchors_Down/Button_Start");
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, "GIFTX");
}

TEST_F(UiConsoleCommandsTest, TreeListsActiveUiObjectsWithTheirTextsAndShotWritesAFile) {
  auto* title = RectTransform::CreateObject("Title", page)->AddComponent<Text>();
  title->SetText("Numble");
  RectTransform::CreateObject("Hidden", page)->SetActive(false);
  const Json tree = Run("tree");
  ASSERT_EQ(tree["ok"], true);
  // The text check inside the loop runs only if the title is listed, so the flag catches a tree
  // that lacks it.
  bool sawTitle = false;
  for (const auto& entry : tree["objects"]) {
    EXPECT_NE(entry["path"], "UIRoot/StartPage/Hidden");
    if (entry["path"] == "UIRoot/StartPage/Title") {
      sawTitle = true;
      EXPECT_EQ(entry["text"], "Numble");
    }
  }
  EXPECT_TRUE(sawTitle);

  const auto file = (data.Path() / "shot.png").string();
  // The rest of the command line is the file, the width and the height, separated by spaces.
  EXPECT_EQ(Run("shot", file + " 130 220"), (Json{{"ok", true}, {"file", file}, {"width", 130}, {"height", 220}}));
  EXPECT_TRUE(std::filesystem::exists(file));
  // A zero width and a missing file name are both answered with ok false.
  EXPECT_EQ(Run("shot", file + " 0 5")["ok"], false);
  EXPECT_EQ(Run("shot")["ok"], false);
}

}  // namespace
}  // namespace engine::testing
