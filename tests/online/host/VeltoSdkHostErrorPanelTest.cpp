/*
 * Tests the error overlay from the outside. The tests open it with Panel::Show, look up the built
 * objects by name or path in the loaded scenes, read their components and press buttons by
 * invoking the click handlers. The panel is driven through static calls, so no test holds an
 * instance, and the fixture loads a scene before each test begins. Between them the tests fix the
 * layout, the texts, the replacement of message and action, and what Retry, Quit and Hide do.
 */
#include "online/host/VeltoSdkHostErrorPanel.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/core/EngineFixture.h"

namespace Brambly::Sdk {
namespace {

using engine::GameObject;
using engine::Vec2;
using Panel = VeltoSdkHostErrorPanel;

class ErrorPanelTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The scene must be registered under index 0 before LoadScene(0) can build it, and both need
    // the base SetUp to have run.
    engine::SceneManager::RegisterScene(0, [] { GameObject::Create("SceneRoot"); });
    engine::SceneManager::LoadScene(0);
  }

  static GameObject* Root() { return GameObject::FindInScenes(Panel::ObjectName); }
  // The path is relative to the panel's root, which is dereferenced unchecked, so Show must have
  // run earlier in the test.
  static GameObject* Part(const char* path) { return Root()->Find(path); }
  // Invokes the handler directly instead of sending a pointer event, so hit testing plays no part;
  // the raycast flags are checked separately.
  static void Click(const char* path) { Part(path)->GetComponent<engine::Button>()->OnClick().Invoke(); }
};

TEST_F(ErrorPanelTest, ShowBuildsAPersistentOverlayInFrontOfEverything) {
  Panel::Show("Unable to start online services. Please retry.", nullptr);
  engine::Engine::RunFrames(1);

  ASSERT_NE(Root(), nullptr);
  EXPECT_TRUE(Panel::IsVisible());
  EXPECT_TRUE(Root()->IsPersistent());
  auto* canvas = Root()->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->GetRenderMode(), engine::RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(canvas->SortingOrder(), 32000);
  auto* scaler = Root()->GetComponent<engine::CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  EXPECT_EQ(scaler->UiScaleMode(), engine::ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->GetScreenMatchMode(), engine::ScreenMatchMode::Expand);
  // The centred card is 1000 units wide, which leaves 150 on either side at this reference width.
  EXPECT_EQ(scaler->ReferenceResolution().x, 1300);
  EXPECT_EQ(scaler->ReferenceResolution().y, 2208);
  EXPECT_NE(Root()->GetComponent<engine::GraphicRaycaster>(), nullptr);
  EXPECT_EQ(Part("Card/Body")->GetComponent<engine::Text>()->GetText(), "Unable to start online services. Please retry.");
  EXPECT_EQ(Part("Card/Title")->GetComponent<engine::Text>()->GetText(), "Online services unavailable");
}

TEST_F(ErrorPanelTest, ElementsHaveTheirPlacesColoursAndTexts) {
  Panel::Show("m", nullptr);
  struct Element {
    const char* path;
    // Anchors are fractions of the parent, and sizeDelta is added to the span between them. The
    // title spans the 1000-wide card, so -120 gives a width of 880; the body becomes 840 by 300.
    // The buttons have point anchors, so 360 by 120 is their real size, and offsets of -200 and
    // 200 leave a gap of 40 between them.
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
  };
  const Element elements[] = {
      {"Mask", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
      {"Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 620}, {0, 0}},
      {"Card/Title", {0, 1}, {1, 1}, {0.5f, 1}, {-120, 90}, {0, -70}},
      {"Card/Body", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-160, -320}, {0, -60}},
      {"Card/Button_Retry", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {360, 120}, {-200, 70}},
      {"Card/Button_Quit", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {360, 120}, {200, 70}},
      {"Card/Button_Quit/Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
  };
  for (const Element& e : elements) {
    GameObject* object = Part(e.path);
    // Stops at a missing element, since the next line dereferences it.
    ASSERT_NE(object, nullptr) << e.path;
    const engine::RectTransform& rect = *object->rectTransform();
    EXPECT_EQ(rect.AnchorMin(), e.anchorMin) << e.path;
    EXPECT_EQ(rect.AnchorMax(), e.anchorMax) << e.path;
    EXPECT_EQ(rect.Pivot(), e.pivot) << e.path;
    EXPECT_EQ(rect.SizeDelta(), e.sizeDelta) << e.path;
    EXPECT_EQ(rect.AnchoredPosition(), e.position) << e.path;
  }
  // Later siblings are drawn on top, so in the opposite order the mask would darken the card.
  EXPECT_EQ(Root()->Child(0)->Name(), "Mask");
  EXPECT_EQ(Root()->Child(1)->Name(), "Card");

  const std::pair<const char*, engine::Color> colours[] = {
      {"Mask", {0, 0, 0, 0.72f}},
      {"Card", {0.98f, 0.99f, 1, 1}},
      {"Card/Button_Retry", {0.04f, 0.34f, 0.82f, 1}},
      {"Card/Button_Quit", {0.85f, 0.86f, 0.88f, 1}},
  };
  for (const auto& [path, colour] : colours) {
    auto* image = Part(path)->GetComponent<engine::Image>();
    EXPECT_EQ(image->GetColor(), colour) << path;
    // As a raycast target the full-screen mask catches presses that miss the card, keeping them
    // from the UI underneath.
    EXPECT_TRUE(image->RaycastTarget()) << path;
  }
  const struct {
    const char* path;
    const char* text;
    int size;
    engine::Color colour;
  } texts[] = {
      {"Card/Title", "Online services unavailable", 52, {0.12f, 0.12f, 0.12f, 1}},
      {"Card/Body", "m", 38, {0.27f, 0.28f, 0.27f, 1}},
      {"Card/Button_Retry/Text", "Retry", 40, {1, 1, 1, 1}},
      {"Card/Button_Quit/Text", "Quit", 40, {0.12f, 0.12f, 0.12f, 1}},
  };
  for (const auto& t : texts) {
    auto* text = Part(t.path)->GetComponent<engine::Text>();
    EXPECT_EQ(text->GetText(), t.text) << t.path;
    EXPECT_EQ(text->FontSize(), t.size) << t.path;
    EXPECT_EQ(text->GetColor(), t.colour) << t.path;
    EXPECT_EQ(text->Alignment(), engine::TextAnchor::MiddleCenter) << t.path;
    // Labels let presses through, so one that lands on a button's caption reaches the button's
    // image.
    EXPECT_FALSE(text->RaycastTarget()) << t.path;
  }
}

TEST_F(ErrorPanelTest, ASecondShowReplacesMessageAndRetryActionAndRetryHidesFirst) {
  std::vector<std::string> ran;
  Panel::Show("first", [&ran] { ran.push_back("first"); });
  Panel::Show("second", [&ran] {
    // Records whether the panel was still visible when the action ran. The single comparison below
    // therefore proves that the first action was dropped, that the second ran exactly once and
    // that hiding came before it.
    ran.push_back(Panel::IsVisible() ? "second while shown" : "second");
  });

  EXPECT_EQ(Part("Card/Body")->GetComponent<engine::Text>()->GetText(), "second");
  // A handle turns false once its object is destroyed, so it can be tested after the click where a
  // raw pointer could dangle.
  const engine::Handle<GameObject> panel(Root());
  Click("Card/Button_Retry");

  EXPECT_EQ(ran, std::vector<std::string>{"second"});
  EXPECT_FALSE(Panel::IsVisible());
  ASSERT_TRUE(panel) << "the panel is hidden, not destroyed";
  Panel::Show("third", nullptr);
  // Showing again reuses the hidden object instead of building another.
  EXPECT_EQ(Root(), panel.Get());
}

TEST_F(ErrorPanelTest, QuitEndsTheAppAndHideWithoutAPanelIsHarmless) {
  // No panel has been shown yet in this test, so Hide has nothing to act on.
  Panel::Hide();
  EXPECT_FALSE(Panel::IsVisible());
  Panel::Show("m", nullptr);
  Click("Card/Button_Retry");  // no action: only hides
  EXPECT_FALSE(Panel::IsVisible());
  // Retry has just hidden the panel, so it is shown again before Quit is pressed.
  Panel::Show("m", nullptr);
  Click("Card/Button_Quit");
  EXPECT_TRUE(engine::Engine::IsQuitting());
}

}  // namespace
}  // namespace Brambly::Sdk
