/*
 * Builds object trees from JSON templates and checks the result, the order in which it comes
 * about, and what is left behind when a template is refused. A small component registered for the
 * tests notes its fields at the moment its creation hook runs, which shows whether values and
 * references were filled in by then. Those notes are static and are reset before each test. Other
 * tests clone part of a built tree and build the example in the documentation.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "engine/core/LogCapture.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/TemplateFixture.h"

namespace engine::testing {
namespace {

// A game-side component as a later layer would register it: an authored speed and a reference.
class TestPulse : public Component {
 public:
  Handle<GameObject> target;
  float speed = 1;
  // Static, so that it can still be read when a template was refused and there is no component
  // left to ask.
  static inline float speedAtCreate = 0;
  static inline GameObject* targetAtCreate = nullptr;

 protected:
  // Copies the fields as they stand when the hook runs; looking at them later could not tell
  // whether they were set before or after it.
  void OnCreate() override {
    speedAtCreate = speed;
    targetAtCreate = target.Get();
  }
};

// Ties the template name "TestPulse" to this class and to the function that reads its fields.
void RegisterPulse() {
  ComponentRegistry::Register<TestPulse>("TestPulse", [](TestPulse& p, const ComponentRegistry::Json& f,
                                                         TemplateContext& ctx) {
    TemplateContext::Field(f, "speed", [&](const auto& v) { p.speed = TemplateContext::ReadFloat(v); });
    TemplateContext::Field(f, "Target", [&](const auto& v) {
      // The object arrives through a callback that holds p by reference, so the component must
      // still be in place when the reference is resolved.
      ctx.Reference(v, [&p](GameObject& o) { p.target = &o; });
    });
  });
}

size_t RootCount() { return SceneManager::Active().Roots().size(); }

class TemplateTest : public TemplateFixture {
 protected:
  void SetUp() override {
    TemplateFixture::SetUp();
    RegisterPulse();
    // The notes outlive a test, and the test of refused templates relies on finding 0 here.
    TestPulse::speedAtCreate = 0;
    TestPulse::targetAtCreate = nullptr;
  }
};

TEST_F(TemplateTest, BuildsTheTreeWithItsComponentsAndResolvesReferencesBeforeCreation) {
  GameObject* canvas = MakeCanvas();
  GameObject* popup = Template::Instantiate("templates/POPUP", canvas);  // letter case does not matter
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->ActiveInHierarchy());

  GameObject* close = popup->Find("Card/Button_Close");
  ASSERT_NE(close, nullptr);
  // The button is switched off in the template, yet it can be found by path and be the target of a
  // reference.
  EXPECT_FALSE(close->ActiveSelf());
  auto* pulse = popup->GetComponent<TestPulse>();
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(pulse->target.Get(), close);
  // 2.5 and not the class's default of 1, so the authored value was in place before the hook ran;
  // the next line shows the same for the reference.
  EXPECT_FLOAT_EQ(TestPulse::speedAtCreate, 2.5f);
  EXPECT_EQ(TestPulse::targetAtCreate, close);

  auto* title = popup->Find("Card/Text_Title")->GetComponent<Text>();
  EXPECT_EQ(title->GetText(), "Well done");
  EXPECT_EQ(title->FontSize(), 72);
  EXPECT_EQ(title->Alignment(), TextAnchor::MiddleCenter);
  EXPECT_EQ(title->rectTransform()->AnchoredPosition(), (Vec2{0, 200}));
  auto* button = close->GetComponent<Button>();
  EXPECT_EQ(button->TargetGraphic(), close->GetComponent<Image>());
  EXPECT_EQ(button->Colors().disabled, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(popup->Find("Card")->GetComponent<Image>()->Type(), ImageType::Sliced);
  // The popup's root takes the size of the canvas it was put under.
  EXPECT_EQ(popup->rectTransform()->GetRect().Size(), canvas->rectTransform()->GetRect().Size());
  // A missing child or component is null, never an error.
  EXPECT_EQ(popup->Find("Card/Nope"), nullptr);
  EXPECT_EQ(popup->Find("Card")->GetComponent<Text>(), nullptr);
}

TEST_F(TemplateTest, ATemplateThatCannotBeBuiltLeavesNothingAndSaysWhy) {
  struct Case {
    const char* path;
    const char* reason;
  } cases[] = {
      {"Templates/UnknownType", "unknown component type \"NoSuchComponent\""},
      {"Templates/BadReference", "reference \"Nowhere/Here\""},
      {"Templates/BadField", "Image.color: expected [r, g, b, a]"},
      {"Templates/Missing", "no template at Resources/Templates/Missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A fresh capture for each case, so a message from an earlier one cannot satisfy the check.
    LogCapture log;
    // No parent is passed below, so a half-built tree left behind would show up as an extra root.
    const size_t roots = RootCount();
    EXPECT_EQ(Template::Instantiate(c.path), nullptr);
    EXPECT_EQ(RootCount(), roots);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason));
  }
  EXPECT_EQ(TestPulse::speedAtCreate, 0);  // no hook ran on the refused tree
}

TEST_F(TemplateTest, CloneRebuildsAnObjectWithItsCurrentLayout) {
  GameObject* popup = Template::Instantiate("Templates/Popup");
  GameObject* card = popup->Find("Card");
  // Moved after the build, so the copy can only have this position if cloning reads the live
  // object and not just the template.
  card->rectTransform()->SetAnchoredPosition({5, 6});
  GameObject* copy = Template::Clone(*card, popup);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, card);
  EXPECT_EQ(copy->Name(), "Card");
  EXPECT_EQ(copy->rectTransform()->AnchoredPosition(), (Vec2{5, 6}));
  // The children are rebuilt too, not only the cloned object.
  EXPECT_NE(copy->Find("Text_Title"), nullptr);

  LogCapture log;
  // An object put together by hand has no template to rebuild it from, so the clone is refused
  // with null and an error in the log.
  EXPECT_EQ(Template::Clone(*RectTransform::CreateObject("Plain")), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "not made from a template"));
}

// The example in docs/templates.md builds with the game's own sprites.
TEST_F(UiFixture, TheDocumentedExampleBuilds) {
  std::ifstream doc(NUMBLE_SOURCE_ASSETS "/../docs/templates.md");
  // Reads the whole file. The extra parentheses round the first iterator keep the line from being
  // parsed as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(doc)), std::istreambuf_iterator<char>());
  // Takes the last JSON block in the document, so an example added after it would become the one
  // tested.
  const auto start = text.rfind("```json\n");
  // Also stops the test when the document could not be opened, as the text is then empty.
  ASSERT_NE(start, std::string::npos);
  // 8 is the length of the opening fence with its line break; searching from there avoids matching
  // that fence as the closing one.
  const auto end = text.find("```", start + 8);
  // Made straight from the parsed text rather than looked up by path. ordered_json keeps the keys
  // in the order they are written, where the library's plain json type sorts them.
  auto example = std::make_shared<Template>("docs/templates.md",
                                            nlohmann::ordered_json::parse(text.substr(start + 8, end - start - 8)));
  GameObject* popup = example->Instantiate(MakeCanvas());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Find("Card/Button_Close/Text")->GetComponent<Text>()->GetText(), "Close");
}

}  // namespace
}  // namespace engine::testing
