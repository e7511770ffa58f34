/*
 * Checks how a rectangle's anchors, pivot, size delta and anchored position turn into a local
 * position and a rect, and what survives when the parent is resized, turned or replaced. Most
 * tests lay out a child in a 400 x 200 parent whose pivot is its centre, so the parent spans -200
 * to 200 and -100 to 100 in its own space. The last test does the same with a scaled canvas at two
 * screen sizes.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

// Positions go through several float steps and are compared with a tolerance; plain rects and
// sizes in these tests are compared exactly.
void ExpectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class RectTransformTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    parent = RectTransform::CreateObject("Parent");
    parent->rectTransform()->SetSizeDelta({400, 200});
  }
  // Makes a new child on each call; the scene owns it, and the reference is good only while that
  // object lives.
  RectTransform& Child(const char* name = "Child") { return *RectTransform::CreateObject(name, parent)->rectTransform(); }

  GameObject* parent = nullptr;
};

// The expected position is that of the child's pivot, measured from the parent's pivot, while the
// expected rect is measured from the child's own pivot.
struct LayoutCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
  Vec2 expectedLocal;
  Rect expectedRect;
};

TEST_F(RectTransformTest, PlacesThePivotFromAnchorsAndSizesFromTheirSpan) {
  const LayoutCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {10, 20}, {-50, -25, 100, 50}},
      {"stretched with insets", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {-20, -40}, {-200, -100}, {0, 0, 380, 160}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, {195, 95}, {-50, -50, 50, 50}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 12}, {0, 30}, {0, -88}, {-200, 0, 400, 30}},
  };
  // The size is the anchors' span plus the size delta. For the bottom strip that is 400 + 0 by 0 +
  // 30; its pivot starts at the middle of the parent's lower edge, (0, -100), and rises by 12 to
  // (0, -88). The rect then begins half a width to the left, at -200.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform& rect = Child(c.what);
    rect.SetAnchors(c.anchorMin, c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetSizeDelta(c.sizeDelta);
    rect.SetAnchoredPosition(c.anchored);
    ExpectNear(rect.LocalPosition().XY(), c.expectedLocal);
    EXPECT_EQ(rect.GetRect(), c.expectedRect);
  }
}

TEST_F(RectTransformTest, ParentResizeKeepsAnchoredPositionAndStretchesChildren) {
  RectTransform& stretched = Child();
  stretched.SetAnchors({0, 0}, {1, 1});
  stretched.SetSizeDelta({0, 0});
  RectTransform& corner = Child("Corner");
  corner.SetAnchors({1, 1}, {1, 1});
  corner.SetAnchoredPosition({-10, -10});

  // Only the parent is touched; the children have to follow without any call on them.
  parent->rectTransform()->SetSizeDelta({600, 300});
  EXPECT_EQ(stretched.GetRect().Size(), (Vec2{600, 300}));
  // The parent's top-right corner is now (300, 150), and 10 less on each axis gives (290, 140).
  ExpectNear(corner.LocalPosition().XY(), {290, 140});
  ExpectNear(corner.AnchoredPosition(), {-10, -10});
}

TEST_F(RectTransformTest, OffsetsMoveTheEdgesWithinStretchAnchors) {
  RectTransform& rect = Child();
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetOffsetMin({10, 20});
  rect.SetOffsetMax({-30, -40});
  // The insets come off the parent's size: 400 - 10 - 30 = 360 and 200 - 20 - 40 = 140.
  EXPECT_EQ(rect.GetRect().Size(), (Vec2{360, 140}));
  // The upper offset was set second, so this also shows that it left the lower one alone.
  ExpectNear(rect.OffsetMin(), {10, 20});
  ExpectNear(rect.OffsetMax(), {-30, -40});
}

TEST_F(RectTransformTest, WorldCornersFollowParentScaleAndRotation) {
  parent->transform().SetLocalScale({2, 2, 1});
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  RectTransform& rect = Child();
  rect.SetSizeDelta({10, 20});
  rect.SetAnchoredPosition({5, 0});
  // The corners are named in the child's own space: after the quarter turn its bottom-left corner
  // is at the lower right in the world.
  const auto corners = rect.WorldCorners();  // bottom-left, top-left, top-right, bottom-right
  // Local (0..10 wide around x = 5, y -10..10) turned a quarter and doubled.
  ExpectNear(corners[0].XY(), {20, 0});
  // A quarter turn takes (x, y) to (-y, x): the top-left corner (0, 10) doubles to (0, 20) and
  // lands at (-20, 0).
  ExpectNear(corners[1].XY(), {-20, 0});
  ExpectNear(corners[2].XY(), {-20, 20});
  ExpectNear(corners[3].XY(), {20, 20});
}

TEST_F(RectTransformTest, ReparentingKeepsTheLayoutOrTheWorldPositionAsAsked) {
  GameObject* other = RectTransform::CreateObject("Other");
  other->rectTransform()->SetSizeDelta({1000, 1000});
  other->transform().SetLocalPosition({300, 0, 0});

  RectTransform& keptLayout = Child("Layout");
  keptLayout.SetAnchors({0, 1}, {0, 1});
  keptLayout.SetAnchoredPosition({40, -30});
  keptLayout.SetSizeDelta({80, 60});
  keptLayout.gameObject().SetParent(other, false);
  ExpectNear(keptLayout.AnchoredPosition(), {40, -30});
  EXPECT_EQ(keptLayout.SizeDelta(), (Vec2{80, 60}));
  // The layout is kept, so the object moves: the new parent's top-left corner is (-500, 500), and
  // adding (40, -30) gives (-460, 470).
  ExpectNear(keptLayout.LocalPosition().XY(), {-460, 470});

  RectTransform& keptWorld = Child("World");
  keptWorld.SetAnchoredPosition({10, 10});
  const Vec3 before = keptWorld.Position();
  keptWorld.gameObject().SetParent(other, true);
  ExpectNear(keptWorld.Position().XY(), before.XY());
  // Here the place in the world is kept and the layout gives way: world x = 10 under a parent at x
  // = 300 is -290.
  ExpectNear(keptWorld.AnchoredPosition(), {-290, 10});
}

TEST_F(RectTransformTest, ScalerExpandKeepsTheReferenceAreaVisibleAtTwoScreenSizes) {
  GameObject* canvas = MakeCanvas();
  RectTransform& topRight = *RectTransform::CreateObject("TopRight", canvas)->rectTransform();
  topRight.SetAnchors({1, 1}, {1, 1});
  // With anchors and pivot both in the corner and no offset, the pivot is exactly the canvas's
  // top-right corner.
  topRight.SetPivot({1, 1});
  topRight.SetAnchoredPosition({0, 0});

  struct ScreenCase {
    int width, height;
    float scale;
    Vec2 canvasSize;
  } screens[] = {{650, 1104, 0.5f, {1300, 2208}}, {1300, 1300, 1300.0f / 2208, {2208, 2208}}};
  for (const auto& s : screens) {
    SCOPED_TRACE(s.width);
    Screen::SetHeadlessSize(s.width, s.height);
    // No frame runs in this test, so the root canvases are made to take up the new screen size by
    // hand.
    Canvas::RefreshRoots();
    Canvas& c = *canvas->GetComponent<Canvas>();
    EXPECT_NEAR(c.ScaleFactor(), s.scale, 1e-5f);
    ExpectNear(canvas->rectTransform()->GetRect().Size(), s.canvasSize);
    // The corner object's pivot sits on the screen's top-right pixel.
    ExpectNear(c.WorldToScreen(topRight.Position()), {static_cast<float>(s.width), static_cast<float>(s.height)});
  }
}

}  // namespace
}  // namespace engine::testing
