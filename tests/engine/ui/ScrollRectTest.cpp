#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

// A 400-unit view over content four views wide, as a paged view uses it.
class ScrollRectTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    view = MakeImage("View", MakeCanvas(), {0, 0}, {400, 300});
    content = MakeImage("Content", &view->gameObject(), {0, 0}, {1600, 300})->rectTransform();
    content->SetPivot({0, 0.5f});
    content->SetAnchors({0, 0.5f}, {0, 0.5f});
    content->SetAnchoredPosition({0, 0});
    scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->SetContent(&content->gameObject());
    scroll->SetVertical(false);
  }

  Image* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, NormalisedPositionMapsTheHiddenWidthToZeroOne) {
  EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0);
  scroll->SetHorizontalNormalizedPosition(2.0f / 3);
  EXPECT_NEAR(content->AnchoredPosition().x, -800, 1e-3f);
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 2.0f / 3, 1e-5f);
  scroll->SetHorizontalNormalizedPosition(5);  // clamped
  EXPECT_NEAR(content->AnchoredPosition().x, -1200, 1e-3f);
}

TEST_F(ScrollRectTest, DragMovesTheContentWithinItsLimitsAndInertiaCarriesOn) {
  const Vec2 at = ScreenOf({0, 0});
  EventSystem::PointerDown(0, at);
  for (int i = 1; i <= 10; ++i) {
    EventSystem::PointerMove(0, at - Vec2{8.0f * static_cast<float>(i), 0});  // 80 px left over ten frames
    Engine::RunFrame();
  }
  const float dragged = content->AnchoredPosition().x;
  EXPECT_NEAR(dragged, -128, 1e-3f);  // from where the drag began (16 px in, past the threshold): 128 units
  EventSystem::PointerUp(0, at - Vec2{80, 0});
  Engine::RunFrames(10);
  EXPECT_LT(content->AnchoredPosition().x, dragged);  // still moving after release
  Engine::RunFrames(600);
  const float rest = content->AnchoredPosition().x;
  EXPECT_GE(rest, -1200);
  Engine::RunFrame();
  EXPECT_FLOAT_EQ(content->AnchoredPosition().x, rest);

  // Dragging right past the start is held at the edge.
  EventSystem::PointerDown(0, at);
  EventSystem::PointerMove(0, at + Vec2{20, 0});
  EventSystem::PointerMove(0, at + Vec2{600, 0});
  EventSystem::PointerUp(0, at + Vec2{600, 0});
  Engine::RunFrames(60);
  EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0);
}

}  // namespace
}  // namespace engine::testing
