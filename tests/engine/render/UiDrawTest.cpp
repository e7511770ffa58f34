#include <gtest/gtest.h>

#include "engine/render/RecordingRenderBackend.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiRenderer.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

void ExpectAt(const Vertex& v, Vec2 expected) {
  EXPECT_NEAR(v.position.x, expected.x, 1e-3f);
  EXPECT_NEAR(v.position.y, expected.y, 1e-3f);
}

class UiDrawTest : public UiFixture {
 protected:
  RecordingRenderBackend backend{650, 1104};
};

TEST_F(UiDrawTest, DrawsEachGraphicWithItsWorldTransformInCanvasOrder) {
  GameObject* canvas = MakeCanvas();
  Image* first = MakeImage("First", canvas, {0, 0}, {200, 100}, {1, 0, 0, 1});
  Image* turned = MakeImage("Turned", canvas, {400, 0}, {200, 100});
  turned->transform().SetLocalEulerAngles({0, 0, 90});
  turned->transform().SetLocalScale({2, 2, 1});
  UiRenderer::Draw(backend);

  ASSERT_EQ(backend.Draws().size(), 2u);
  const auto& a = backend.Draws()[0].vertices;  // bottom-left, top-left, top-right, bottom-right
  ExpectAt(a[0], {275, 577});  // canvas (-100, -50) at half scale, y down from the top
  ExpectAt(a[2], {375, 527});
  EXPECT_EQ(a[0].color, (Color{1, 0, 0, 1}));
  // Turned a quarter and doubled: its bottom-left corner (-100, -50) goes to (100, -200) from its centre.
  const auto& b = backend.Draws()[1].vertices;
  ExpectAt(b[0], {525 + 50, 552 + 100});
  EXPECT_EQ(backend.Frames(), 1);
  (void)first;
}

TEST_F(UiDrawTest, AlphaOfNestedGroupsMultipliesAndMasksClip) {
  GameObject* canvas = MakeCanvas();
  Image* outer = MakeImage("Outer", canvas, {0, 0}, {400, 400}, {1, 1, 1, 0.5f});
  outer->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  outer->gameObject().AddComponent<RectMask2D>();
  Image* inner = MakeImage("Inner", &outer->gameObject(), {300, 0}, {400, 100});
  inner->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.4f);
  UiRenderer::Draw(backend);

  ASSERT_EQ(backend.Draws().size(), 2u);
  EXPECT_FLOAT_EQ(backend.Draws()[0].vertices[0].color.a, 0.25f);  // its own 0.5 times its group's 0.5
  EXPECT_FLOAT_EQ(backend.Draws()[1].vertices[0].color.a, 0.2f);   // 0.5 * 0.4
  EXPECT_FALSE(backend.Draws()[0].clip.has_value());
  ASSERT_TRUE(backend.Draws()[1].clip.has_value());
  EXPECT_EQ(*backend.Draws()[1].clip, (Rect{225, 452, 200, 200}));  // the outer rect in pixels

  // A group at zero alpha draws nothing below it.
  outer->gameObject().GetComponent<CanvasGroup>()->SetAlpha(0);
  UiRenderer::Draw(backend);
  EXPECT_TRUE(backend.Draws().empty());
}

}  // namespace
}  // namespace engine::testing
