#include "engine/ui/InputField.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/RecordingRenderBackend.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

struct Span {
  float left;
  float right;
};

Span XSpan(const RecordingRenderBackend::Draw& draw) {
  Span s{draw.vertices.front().position.x, draw.vertices.front().position.x};
  for (const Vertex& v : draw.vertices) {
    s.left = std::min(s.left, v.position.x);
    s.right = std::max(s.right, v.position.x);
  }
  return s;
}

// A field 600 x 100 canvas units at the canvas centre whose text sits in a clipping area 40 units narrower,
// the way the game's templates build one; drawn at half scale, the area spans pixels 185..465.
class InputFieldTest : public UiFixture {
 protected:
  static constexpr float AreaLeft = 185;
  static constexpr float AreaRight = 465;

  void SetUp() override {
    UiFixture::SetUp();
    GameObject* canvas = MakeCanvas();
    Image* box = MakeImage("Field", canvas, {0, 0}, {600, 100});
    GameObject* area = RectTransform::CreateObject("TextArea", &box->gameObject());
    area->rectTransform()->SetAnchors({0, 0}, {1, 1});
    area->rectTransform()->SetSizeDelta({-40, 0});
    area->AddComponent<RectMask2D>();
    GameObject* label = RectTransform::CreateObject("Text", area);
    label->rectTransform()->SetAnchors({0, 0}, {1, 1});
    label->rectTransform()->SetSizeDelta({0, 0});
    text = label->AddComponent<Text>();
    text->SetFontSize(44);
    text->SetAlignment(TextAnchor::MiddleLeft);
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    text->SetRaycastTarget(false);
    field = box->gameObject().AddComponent<InputField>();
    field->SetTextComponent(text);
  }

  // Runs a frame and draws it; the draws of the text and of the caret (the field's own image comes first).
  void Draw() {
    Engine::RunFrame();
    UiRenderer::Draw(backend);
    ASSERT_GE(backend.Draws().size(), 2u);
  }
  const RecordingRenderBackend::Draw& TextDraw() const { return backend.Draws()[1]; }

  RecordingRenderBackend backend{650, 1104};
  Text* text = nullptr;
  InputField* field = nullptr;
};

TEST_F(InputFieldTest, ALongTextIsClippedToItsAreaAndScrollsWithTheCaret) {
  field->ActivateInputField();
  field->SetText("GIFT");
  Draw();
  ASSERT_TRUE(TextDraw().clip.has_value());
  EXPECT_FLOAT_EQ(TextDraw().clip->XMin(), AreaLeft);
  EXPECT_FLOAT_EQ(TextDraw().clip->XMax(), AreaRight);
  EXPECT_NEAR(XSpan(TextDraw()).left, AreaLeft, 0.5f);  // a short text starts at the area's left edge

  field->SetText("NUMBLE-0123456789-ABCDEFGHIJ-KLMNOPQRST");
  Draw();
  ASSERT_EQ(backend.Draws().size(), 3u) << "the text and its caret over the field";
  const Span line = XSpan(TextDraw());
  const Span caret = XSpan(backend.Draws()[2]);
  EXPECT_LT(line.left, AreaLeft) << "the start slides out on the left";
  // The caret is placed by the text's measured width, the drawn line can end a few pixels short of it.
  EXPECT_NEAR(line.right, caret.left, 8.0f) << "the caret follows the text's end";
  EXPECT_LE(caret.right, AreaRight + 0.01f) << "and stays inside the area";
  EXPECT_GT(caret.left, AreaRight - 4) << "at its right edge";
  ASSERT_TRUE(backend.Draws()[2].clip.has_value());
  EXPECT_FLOAT_EQ(backend.Draws()[2].clip->XMax(), AreaRight);

  // Deleting back to a short code brings its start back to the left edge.
  for (int i = 0; i < 30; ++i) field->OnKey(SDLK_BACKSPACE);
  Draw();
  EXPECT_NEAR(XSpan(TextDraw()).left, AreaLeft, 0.5f);
}

TEST_F(InputFieldTest, TheTextStaysScrolledToItsEndAfterTheEditingEnds) {
  field->SetText("NUMBLE-0123456789-ABCDEFGHIJ-KLMNOPQRST");
  Draw();
  ASSERT_EQ(backend.Draws().size(), 2u) << "no caret while not editing";
  const float end = XSpan(TextDraw()).right;
  EXPECT_LE(end, AreaRight - 1.5f) << "room kept for the caret's 3 units";
  EXPECT_GT(end, AreaRight - 10);
}

}  // namespace
}  // namespace engine::testing
