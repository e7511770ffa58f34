#pragma once
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class RectTransform;

// Pose of a GameObject relative to its parent: position, rotation (Euler degrees) and scale. The hierarchy
// itself lives on GameObject; Transform reads its parent through it. World values are derived from the
// parent chain on demand (scenes are small, so nothing is cached).
//
// UI objects carry a RectTransform (engine/ui) instead: it derives from this class, keeps the local pose
// here as the pivot's position and overrides the protected hooks. The UI layer creates such objects with
// GameObject::CreateWithTransform (see RectTransform::CreateObject).
class Transform {
 public:
  Transform() = default;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  virtual ~Transform() = default;

  GameObject& gameObject() const { return *owner; }
  Transform* Parent() const;  // null for a scene root

  Vec3 LocalPosition() const { return localPosition; }
  void SetLocalPosition(Vec3 position);
  Vec3 Position() const;  // world
  void SetPosition(Vec3 world);

  Vec3 LocalEulerAngles() const { return localEuler; }
  void SetLocalEulerAngles(Vec3 degrees);
  Quaternion LocalRotation() const { return Quaternion::Euler(localEuler); }
  Quaternion Rotation() const;  // world
  void SetRotation(Quaternion world);

  Vec3 LocalScale() const { return localScale; }
  void SetLocalScale(Vec3 scale);
  Vec3 LossyScale() const;  // world scale, approximate under rotated non-uniform parents

  Mat4 LocalMatrix() const { return Mat4::TRS(localPosition, LocalRotation(), localScale); }
  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().MultiplyPoint(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().MultiplyPoint(world); }

  // Non-null only for a RectTransform, which overrides it.
  virtual RectTransform* AsRectTransform() { return nullptr; }

 protected:
  // Called after any local pose change made through the setters above.
  virtual void OnPoseChanged() {}
  // Called after the owning object moved to another parent (the pose has been updated already).
  virtual void OnParentChanged() {}

  Vec3 localPosition;
  Vec3 localEuler;   // degrees
  Vec3 localScale = Vec3::One();

 private:
  friend class GameObject;
  // Rewrites the local pose so that the world pose stays the same under newParent (null = root).
  void KeepWorldPoseUnder(const Transform* newParent);

  GameObject* owner = nullptr;  // set once by GameObject, which owns this transform
};

}  // namespace engine
