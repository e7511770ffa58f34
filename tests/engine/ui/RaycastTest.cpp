/*
 * Casts rays at screen points and compares the names of the hit objects, front to back, with the
 * expected stacking. Most tests pile images on the same spot, so that only canvas order,
 * hierarchy, object state or a missing receiver can change the list. Points are given in canvas
 * units from the centre and turned into pixels before the cast. The last test checks the same
 * conversion through a camera, in both directions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

// Keeps the order RaycastAll returns, so the first name is the topmost object and an empty list
// means that nothing was hit.
std::vector<std::string> NamesAt(Vec2 screen) {
  std::vector<std::string> names;
  for (const auto& hit : EventSystem::RaycastAll(screen)) names.push_back(hit.gameObject->Name());
  return names;
}

using Names = std::vector<std::string>;

class RaycastTest : public UiFixture {};

TEST_F(RaycastTest, HitsTopmostFirstByCanvasOrderThenHierarchy) {
  GameObject* back = MakeCanvas("Back");
  GameObject* front = MakeCanvas("Front");
  front->GetComponent<Canvas>()->SetSortingOrder(5);
  MakeImage("FrontImage", front, {0, 0}, {200, 200});
  Image* a = MakeImage("A", back, {0, 0}, {400, 400});
  MakeImage("B", &a->gameObject(), {0, 0}, {300, 300});
  MakeImage("C", back, {0, 0}, {100, 100});
  MakeImage("Elsewhere", back, {500, 500}, {10, 10});

  // FrontImage wins through its canvas's order 5. On the back canvas C is a later sibling of A, so
  // it lies over A and also over A's child B.
  EXPECT_EQ(NamesAt(ScreenOf({0, 0})), (Names{"FrontImage", "C", "B", "A"}));
  // At x = 120 FrontImage (up to 100) and C (up to 50) are left behind, while B reaches 150 and A
  // reaches 200.
  EXPECT_EQ(NamesAt(ScreenOf({120, 0})), (Names{"B", "A"}));
  EXPECT_TRUE(NamesAt(ScreenOf({-600, -600})).empty());
}

TEST_F(RaycastTest, SkipsInactiveNonTargetsAndObjectsUnderNonBlockingGroups) {
  GameObject* canvas = MakeCanvas();
  MakeImage("Bottom", canvas, {0, 0}, {400, 400});
  MakeImage("Hidden", canvas, {0, 0}, {400, 400})->gameObject().SetActive(false);
  MakeImage("NotTarget", canvas, {0, 0}, {400, 400})->SetRaycastTarget(false);
  Image* grouped = MakeImage("Grouped", canvas, {0, 0}, {400, 400});
  MakeImage("InsideGroup", &grouped->gameObject(), {0, 0}, {400, 400});
  // The group sits on Grouped itself, so it governs that object's own image as well as the
  // child's.
  auto* group = grouped->gameObject().AddComponent<CanvasGroup>();

  EXPECT_EQ(NamesAt(ScreenOf({0, 0})), (Names{"InsideGroup", "Grouped", "Bottom"}));
  group->SetBlocksRaycasts(false);
  EXPECT_EQ(NamesAt(ScreenOf({0, 0})), (Names{"Bottom"}));
  // Transparent but blocking: alpha alone never lets rays through.
  group->SetBlocksRaycasts(true);
  group->SetAlpha(0);
  EXPECT_EQ(NamesAt(ScreenOf({0, 0})), (Names{"InsideGroup", "Grouped", "Bottom"}));
}

TEST_F(RaycastTest, LiftedObjectWithOwnCanvasAndReceiverRisesAboveTheMask) {
  GameObject* game = MakeCanvas("Game");
  Image* cell = MakeImage("Cell", game, {0, 0}, {100, 100});
  // Stays unlifted throughout, to show that lifting one cell does not bring its neighbour above
  // the mask.
  Image* other = MakeImage("OtherCell", game, {200, 0}, {100, 100});
  GameObject* overlay = MakeCanvas("Overlay");
  MakeImage("Mask", overlay, {0, 0}, {1300, 2208}, {0, 0, 0, 0.6f});
  overlay->GetComponent<Canvas>()->SetSortingOrder(1);
  (void)other;

  EXPECT_EQ(NamesAt(ScreenOf({0, 0})).front(), "Mask");

  // Lift the cell: own canvas above the mask; without a receiver it is drawn above but not hit.
  auto* lifted = cell->gameObject().AddComponent<Canvas>();
  // With the override on, the nested canvas is sorted by its own order: 2 puts it above the
  // overlay's 1.
  lifted->SetOverrideSorting(true);
  lifted->SetSortingOrder(2);
  // The cell drops out of the list altogether instead of staying below the mask: its image now
  // belongs to the nested canvas, and the receiver on the Game canvas no longer reports it.
  EXPECT_EQ(NamesAt(ScreenOf({0, 0})), (Names{"Mask"}));
  auto* receiver = cell->gameObject().AddComponent<GraphicRaycaster>();
  EXPECT_EQ(NamesAt(ScreenOf({0, 0})), (Names{"Cell", "Mask"}));
  EXPECT_EQ(NamesAt(ScreenOf({200, 0})), (Names{"Mask", "OtherCell"}));

  // Dropping the lift again puts it back under the mask.
  cell->gameObject().RemoveComponentImmediate(receiver);
  // The receiver goes first, so it is never left on the cell without the canvas it was added for.
  cell->gameObject().RemoveComponentImmediate(lifted);
  EXPECT_EQ(NamesAt(ScreenOf({0, 0})), (Names{"Mask", "Cell"}));
}

// The false argument leaves the receiver off the canvas, so even an active image in the middle of
// the screen is not hit.
TEST_F(RaycastTest, CanvasWithoutReceiverTakesNoRays) {
  GameObject* canvas = MakeCanvas("Canvas", false);
  MakeImage("Image", canvas, {0, 0}, {100, 100});
  EXPECT_TRUE(NamesAt(ScreenOf({0, 0})).empty());
}

// The UI root as the page framework builds it: a camera canvas whose camera is its own child.
TEST_F(RaycastTest, CameraCanvasConvertsScreenAndWorldThroughItsCamera) {
  GameObject* root = MakeCanvas("UIRoot");
  GameObject* cameraObject = GameObject::Create("UICamera", root);
  cameraObject->transform().SetLocalPosition({0, 0, -100});
  auto* camera = cameraObject->AddComponent<Camera>();
  auto* canvas = root->GetComponent<Canvas>();
  // The canvas follows a camera that is its own child, so moving one moves the other. Any error in
  // that loop would add up over the frames run below and shift the cell away from its pixel.
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
  Image* image = MakeImage("Cell", root, {200, 300}, {100, 100});
  Engine::RunFrames(3);  // the root stays put frame after frame

  const Vec2 screen{425, 702};  // canvas (200, 300) at scale 0.5 from the centre
  EXPECT_EQ(NamesAt(screen), (Names{"Cell"}));
  // Only x and y are compared, as the depth does not matter here. Ten units over 1104 pixels make
  // about 0.009 units a pixel, so the tolerance is roughly a hundredth of a pixel.
  const Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
  EXPECT_NEAR(world.x, image->transform().Position().x, 1e-4f);
  EXPECT_NEAR(world.y, image->transform().Position().y, 1e-4f);
  // Ten world units span the screen's height.
  EXPECT_NEAR(camera->ScreenToWorldPoint({325, 1104, 0}).y - camera->ScreenToWorldPoint({325, 0, 0}).y, 10, 1e-4f);
  // The way back, from world to pixels, has to give the point the test started from.
  const Vec2 back = canvas->WorldToScreen(image->transform().Position());
  EXPECT_NEAR(back.x, screen.x, 1e-3f);
  EXPECT_NEAR(back.y, screen.y, 1e-3f);
}

}  // namespace
}  // namespace engine::testing
