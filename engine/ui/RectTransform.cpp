/*
 * Keeps two descriptions of a UI object's place in step: the layout values and the local position.
 * Layout setters store their value and run PlaceFromLayout, which computes the position; pose
 * changes run the other way, through DeriveAnchoredPosition. The flag localWrittenLast records
 * which side was written last and decides what a change of parent preserves. Sizes are not stored
 * but computed by GetRect up the chain of parents, so a change of size must go down to the
 * children through Relayout.
 */
#include "engine/ui/RectTransform.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/SceneRevision.h"
#include "engine/ui/Canvas.h"

namespace engine {

GameObject* RectTransform::CreateObject(std::string name, GameObject* parent) {
  GameObject* object = GameObject::CreateWithTransform(std::move(name), parent, std::make_unique<RectTransform>());
  if (RectTransform* rect = object->rectTransform()) rect->Relayout();
  return object;
}

Rect RectTransform::ParentRect() const {
  const Transform* parent = Parent();
  if (!parent) return {};
  if (auto* rect = const_cast<Transform*>(parent)->AsRectTransform()) return rect->GetRect();
  return {};
}

// The point inside the anchor area that the pivot selects. For a parent spanning -100 to 100 in x
// and anchors 0.25 and 0.75, the area is -50 to 50; pivot 0 gives -50, pivot 0.5 gives 0.
Vec2 RectTransform::AnchorReference(const Rect& parent) const {
  const Vec2 min = parent.Min() + Vec2::Scale(parent.Size(), anchorMin);
  const Vec2 max = parent.Min() + Vec2::Scale(parent.Size(), anchorMax);
  return {min.x + (max.x - min.x) * pivot.x, min.y + (max.y - min.y) * pivot.y};
}

Rect RectTransform::GetRect() const {
  Vec2 size;
  if (drivenBy) {
    size = drivenBy->RootSize();
  } else {
    const Rect parent = ParentRect();
    size = Vec2::Scale(anchorMax - anchorMin, parent.Size()) + sizeDelta;
  }
  // The pivot is the origin of local space: width 100 with pivot 0.5 runs from -50 to 50.
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::PlaceFromLayout() {
  localWrittenLast = false;
  if (drivenBy) return;  // the canvas places it
  const Vec2 p = AnchorReference(ParentRect()) + anchoredPosition;
  // Only x and y come from the layout; z is kept as it was.
  SceneRevision::Assign(localPosition, Vec3{p.x, p.y, localPosition.z});
}

void RectTransform::DeriveAnchoredPosition() {
  if (drivenBy) return;
  anchoredPosition = localPosition.XY() - AnchorReference(ParentRect());
}

void RectTransform::RelayoutChildren() {
  GameObject& self = gameObject();
  for (int i = 0; i < self.ChildCount(); ++i) {
    if (RectTransform* child = self.Child(i)->rectTransform()) child->Relayout();
  }
}

void RectTransform::Relayout() {
  PlaceFromLayout();
  RelayoutChildren();
}

void RectTransform::OnPoseChanged() {
  DeriveAnchoredPosition();
  localWrittenLast = true;
}

// The size may depend on the new parent through the anchors, so the children are laid out again in
// both branches.
void RectTransform::OnParentChanged() {
  if (localWrittenLast) {
    // The local position was just written (the engine kept the world pose): follow it.
    DeriveAnchoredPosition();
    RelayoutChildren();
  } else {
    Relayout();
  }
}

void RectTransform::SetAnchorMin(Vec2 value) { SetAnchors(value, anchorMax); }
void RectTransform::SetAnchorMax(Vec2 value) { SetAnchors(anchorMin, value); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  SceneRevision::Assign(anchorMin, min);
  SceneRevision::Assign(anchorMax, max);
  Relayout();
}

void RectTransform::SetPivot(Vec2 value) {
  SceneRevision::Assign(pivot, value);
  Relayout();
}

// Moving the pivot leaves this rect's size and local space unchanged, so the children need no new
// layout.
void RectTransform::SetAnchoredPosition(Vec2 value) {
  anchoredPosition = value;
  PlaceFromLayout();
}

void RectTransform::SetAnchoredPosition3D(Vec3 value) {
  SceneRevision::Assign(localPosition.z, value.z);
  SetAnchoredPosition(value.XY());
}

void RectTransform::SetSizeDelta(Vec2 value) {
  SceneRevision::Assign(sizeDelta, value);
  Relayout();
}

Vec2 RectTransform::OffsetMin() const { return anchoredPosition - Vec2::Scale(sizeDelta, pivot); }

Vec2 RectTransform::OffsetMax() const { return anchoredPosition + Vec2::Scale(sizeDelta, Vec2{1, 1} - pivot); }

void RectTransform::SetOffsetMin(Vec2 value) {
  const Vec2 offset = value - OffsetMin();
  SceneRevision::Assign(sizeDelta, sizeDelta - offset);
  anchoredPosition += Vec2::Scale(offset, Vec2{1, 1} - pivot);
  Relayout();
}

void RectTransform::SetOffsetMax(Vec2 value) {
  const Vec2 offset = value - OffsetMax();
  SceneRevision::Assign(sizeDelta, sizeDelta + offset);
  anchoredPosition += Vec2::Scale(offset, pivot);
  Relayout();
}

void RectTransform::SetSize(Vec2 size) {
  // Takes off the part of the size that the anchors already supply, so the result holds for the
  // parent's present size only.
  SceneRevision::Assign(sizeDelta, size - Vec2::Scale(anchorMax - anchorMin, ParentRect().Size()));
  Relayout();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Vec2 target = GetRect().Size();
  (axis == 0 ? target.x : target.y) = size;
  SetSize(target);
}

std::array<Vec3, 4> RectTransform::LocalCorners() const {
  const Rect r = GetRect();
  return {Vec3{r.XMin(), r.YMin(), 0}, Vec3{r.XMin(), r.YMax(), 0}, Vec3{r.XMax(), r.YMax(), 0},
          Vec3{r.XMax(), r.YMin(), 0}};
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
  const Mat4 m = LocalToWorld();
  auto corners = LocalCorners();
  for (auto& c : corners) c = m.MultiplyPoint(c);
  return corners;
}

}  // namespace engine
