/*
 * Derives world poses by walking the parent chain on each call, and turns world-space writes back
 * into local ones. SetPosition and SetRotation convert through the parent and end in the local
 * setters, which store through SceneRevision::Assign and then call OnPoseChanged.
 * KeepWorldPoseUnder writes the fields directly, so it bumps the revision and calls the hook
 * itself, once for the whole pose.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SceneRevision.h"

namespace engine {
namespace {

// A unit quaternion and its negation are the same rotation, so w near -1 counts as identity too.
bool NearlyIdentity(Quaternion q) { return std::abs(std::abs(q.w) - 1) < 1e-6f; }

float SafeDivide(float value, float by, float fallback) { return std::abs(by) < 1e-12f ? fallback : value / by; }

}  // namespace

Transform* Transform::Parent() const {
  GameObject* p = owner ? owner->Parent() : nullptr;
  return p ? &p->transform() : nullptr;
}

void Transform::SetLocalPosition(Vec3 position) {
  SceneRevision::Assign(localPosition, position);
  OnPoseChanged();
}

Vec3 Transform::Position() const { return LocalToWorld().MultiplyPoint({}); }

void Transform::SetPosition(Vec3 world) {
  const Transform* p = Parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetLocalEulerAngles(Vec3 degrees) {
  SceneRevision::Assign(localEuler, degrees);
  OnPoseChanged();
}

Quaternion Transform::Rotation() const {
  const Transform* p = Parent();
  return p ? p->Rotation() * LocalRotation() : LocalRotation();
}

void Transform::SetRotation(Quaternion world) {
  const Transform* p = Parent();
  SetLocalEulerAngles((p ? p->Rotation().Inverse() * world : world).EulerAngles());
}

void Transform::SetLocalScale(Vec3 scale) {
  SceneRevision::Assign(localScale, scale);
  OnPoseChanged();
}

Vec3 Transform::LossyScale() const {
  const Transform* p = Parent();
  return p ? Vec3::Scale(p->LossyScale(), localScale) : localScale;
}

Mat4 Transform::LocalToWorld() const {
  const Transform* p = Parent();
  return p ? p->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

// Has to run while the owner still hangs under the old parent, because Position, LossyScale and
// Parent read the old chain. The world values are taken before the first field is overwritten.
void Transform::KeepWorldPoseUnder(const Transform* newParent) {
  const Vec3 worldPosition = Position();
  const Vec3 worldScale = LossyScale();
  const Transform* oldParent = Parent();
  const Quaternion oldParentRotation = oldParent ? oldParent->Rotation() : Quaternion{};
  const Quaternion newParentRotation = newParent ? newParent->Rotation() : Quaternion{};

  localPosition = newParent ? newParent->InverseTransformPoint(worldPosition) : worldPosition;
  // Keep the Euler angles as written when both parents are turned alike (the usual case in UI).
  const Quaternion change = newParentRotation.Inverse() * oldParentRotation;
  // newParent⁻¹ * oldParent * local is the local rotation that gives the old world rotation under
  // the new parent.
  if (!NearlyIdentity(change)) localEuler = (change * LocalRotation()).EulerAngles();
  if (newParent) {
    const Vec3 parentScale = newParent->LossyScale();
    // World scale 6 under a parent scale of 2 gives a local 3; on an axis where the parent's scale
    // is about 0, the old local scale stays.
    localScale = {SafeDivide(worldScale.x, parentScale.x, localScale.x),
                  SafeDivide(worldScale.y, parentScale.y, localScale.y),
                  SafeDivide(worldScale.z, parentScale.z, localScale.z)};
  } else {
    localScale = worldScale;
  }
  SceneRevision::Bump();
  OnPoseChanged();
}

}  // namespace engine
