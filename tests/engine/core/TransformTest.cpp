/*
 * Checks the transform hierarchy and the quaternion and matrix maths under it against poses worked
 * out by hand. The hierarchy tests share a parent whose position, quarter turn and scale all
 * differ from the defaults, so a step left out or applied in the wrong order changes the numbers.
 * The maths tests need no engine and compare round trips instead of fixed values.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/engine/core/EngineFixture.h"

namespace engine::testing {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformTest : public EngineFixture {
 protected:
  void SetUp() override {
    // The base set-up runs first, before objects are created.
    EngineFixture::SetUp();
    parent = GameObject::Create("Parent");
    child = GameObject::Create("Child", parent);
    // Parent at (10, 0), turned 90 degrees about z, scaled 2.
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    parent->transform().SetLocalScale({2, 2, 2});
  }
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
};

TEST_F(TransformTest, WorldPoseComposesTheParentChain) {
  // Scale, then turn, then move: (1,0,0) becomes (2,0,0), then (0,2,0), then (10,2,0).
  child->transform().SetLocalPosition({1, 0, 0});
  ExpectNear(child->transform().Position(), {10, 2, 0});
  ExpectNear(child->transform().LossyScale(), {2, 2, 2});
  ExpectNear(child->transform().Rotation().EulerAngles(), {0, 0, 90});

  // Setting a world position runs the chain backwards: (10,-4,0) less (10,0,0) is (0,-4,0), turned
  // back it is (-4,0,0), and halved (-2,0,0).
  child->transform().SetPosition({10, -4, 0});
  ExpectNear(child->transform().LocalPosition(), {-2, 0, 0});
  const Vec3 point{3, 5, 1};
  ExpectNear(child->transform().InverseTransformPoint(child->transform().TransformPoint(point)), point);
  ExpectNear(parent->transform().TransformPoint({0, 1, 0}), {8, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsOrResetsTheWorldPose) {
  GameObject* mover = GameObject::Create("Mover");
  mover->transform().SetLocalPosition({12, 2, 0});
  mover->SetParent(parent, true);
  ExpectNear(mover->transform().Position(), {12, 2, 0});
  // The offset (2,2,0) turned back by 90 degrees is (2,-2,0), and halved (1,-1,0).
  ExpectNear(mover->transform().LocalPosition(), {1, -1, 0});
  ExpectNear(mover->transform().LocalScale(), {0.5f, 0.5f, 0.5f});
  // The turn that cancels the parent's is -90 degrees, reported as 270.
  ExpectNear(mover->transform().LocalEulerAngles(), {0, 0, 270});

  mover->SetParent(nullptr, true);
  ExpectNear(mover->transform().LocalPosition(), {12, 2, 0});
  ExpectNear(mover->transform().LocalScale(), {1, 1, 1});
  ExpectNear(mover->transform().LocalEulerAngles(), {0, 0, 0});

  mover->SetParent(parent, false);  // the local pose is kept, so the world pose moves with the parent
  ExpectNear(mover->transform().LocalPosition(), {12, 2, 0});
  // (12,2,0) doubles to (24,4,0), turns to (-4,24,0) and moves by 10 along x.
  ExpectNear(mover->transform().Position(), {6, 24, 0});
}

TEST_F(TransformTest, ATransformSubclassHearsPoseAndParentChanges) {
  struct Watching : Transform {
    int poseChanges = 0;
    int parentChanges = 0;
    void OnPoseChanged() override { ++poseChanges; }
    void OnParentChanged() override { ++parentChanges; }
  };
  GameObject* object = GameObject::CreateWithTransform("W", nullptr, std::make_unique<Watching>());
  auto& watching = static_cast<Watching&>(object->transform());
  EXPECT_EQ(&watching.gameObject(), object);
  EXPECT_EQ(object->rectTransform(), nullptr);
  watching.SetLocalScale({2, 2, 2});
  // Keeping the local pose reports a parent change only, so the pose count stays at 1.
  object->SetParent(parent, false);
  EXPECT_EQ(watching.poseChanges, 1);
  EXPECT_EQ(watching.parentChanges, 1);
  object->SetParent(nullptr, true);  // keeping the world pose rewrites the local one
  EXPECT_EQ(watching.poseChanges, 2);
  EXPECT_EQ(watching.parentChanges, 2);
}

TEST(MathTest, EulerAnglesSurviveTheQuaternionRoundTrip) {
  // Angles may come back as a different triple for the same turn, so rotations are compared, not
  // angles.
  for (const Vec3 angles : {Vec3{0, 0, 0}, Vec3{0, 0, 45}, Vec3{30, 60, 0}, Vec3{10, 200, 300}, Vec3{80, 10, 20}}) {
    const Quaternion q = Quaternion::Euler(angles);
    const Quaternion back = Quaternion::Euler(q.EulerAngles());
    // Same rotation (q and -q are one rotation).
    const float dot = q.x * back.x + q.y * back.y + q.z * back.z + q.w * back.w;
    EXPECT_NEAR(std::abs(dot), 1.0f, 1e-5f) << angles.x << " " << angles.y << " " << angles.z;
  }
  // Applied z first, then x, then y: (1,0,0) turned 90 about z is (0,1,0), then 90 about x is (0,0,1).
  ExpectNear(Quaternion::Euler({90, 0, 90}) * Vec3{1, 0, 0}, {0, 0, 1});
}

TEST(MathTest, MatrixInverseUndoesAnAffineTransform) {
  const Mat4 m = Mat4::TRS({1, 2, 3}, Quaternion::Euler({10, 20, 30}), {2, 3, 4});
  const Vec3 p{-5, 7, 0.5f};
  ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint(p)), p);
  // A zero x scale flattens space, so no true inverse exists.
  const Mat4 singular = Mat4::TRS({1, 1, 1}, {}, {0, 1, 1});
  ExpectNear(singular.Inverse().MultiplyPoint(p), p);  // identity rather than infinities
}

}  // namespace
}  // namespace engine::testing
