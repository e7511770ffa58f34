#pragma once
#include <array>
#include <string>

#include "engine/core/Transform.h"

namespace engine {

class Canvas;
class GameObject;

// Layout rectangle of a UI object, inside its parent's rectangle (a parent without one counts as a point
// at its origin). Anchors (0..1 of the parent rect) place the corners of a reference area; the size is the
// anchors' span of the parent plus sizeDelta; the pivot (0..1 of the own rect) sits at the anchor
// reference point plus anchoredPosition. The Transform's local position is the pivot's position and is
// kept in step: changing a size re-lays out the children.
//
// Re-parenting: with worldPositionStays = true the world position is kept and the anchored position
// follows from it; with false, what was written last is kept: the anchored position after a layout change
// (anchored position, size, anchors, pivot), the local pose after a Transform setter (position, rotation or
// scale). The size delta is always kept.
// The rectangle of a root canvas is driven by the canvas (the screen, divided by its scale).
class RectTransform final : public Transform {
 public:
  // Creates an active object with a RectTransform under `parent` (last sibling), or as a root of the active
  // scene, laid out in its parent at once.
  static GameObject* CreateObject(std::string name, GameObject* parent = nullptr);

  RectTransform* AsRectTransform() override { return this; }

  Vec2 AnchorMin() const { return anchorMin; }
  Vec2 AnchorMax() const { return anchorMax; }
  Vec2 Pivot() const { return pivot; }
  Vec2 AnchoredPosition() const { return anchoredPosition; }
  Vec3 AnchoredPosition3D() const { return {anchoredPosition.x, anchoredPosition.y, localPosition.z}; }
  Vec2 SizeDelta() const { return sizeDelta; }
  void SetAnchorMin(Vec2 value);
  void SetAnchorMax(Vec2 value);
  void SetAnchors(Vec2 min, Vec2 max);
  // Keeps the anchored position, so the rectangle moves around the pivot's place.
  void SetPivot(Vec2 value);
  void SetAnchoredPosition(Vec2 value);
  void SetAnchoredPosition3D(Vec3 value);
  void SetSizeDelta(Vec2 value);
  // Lower-left and upper-right corners relative to the anchor corners.
  Vec2 OffsetMin() const;
  Vec2 OffsetMax() const;
  void SetOffsetMin(Vec2 value);
  void SetOffsetMax(Vec2 value);
  // Sets sizeDelta so that the rect has this size under the current anchors.
  void SetSize(Vec2 size);
  void SetSizeWithCurrentAnchors(int axis, float size);  // axis 0: width, 1: height

  // The rectangle in local space (relative to the pivot).
  Rect GetRect() const;
  Vec2 Size() const { return GetRect().Size(); }
  // World positions of the corners: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> WorldCorners() const;
  std::array<Vec3, 4> LocalCorners() const;

  // Recomputes the local position from the layout, here and below (after a parent or screen change).
  void Relayout();

 protected:
  void OnPoseChanged() override;
  void OnParentChanged() override;

 private:
  friend class Canvas;

  Rect ParentRect() const;
  Vec2 AnchorReference(const Rect& parent) const;
  void PlaceFromLayout();
  void DeriveAnchoredPosition();
  void RelayoutChildren();

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;  // canvas units
  Vec2 sizeDelta{100, 100};  // canvas units
  bool localWrittenLast = false;  // the last write was a local-position change, not a layout change
  Canvas* drivenBy = nullptr;     // the root canvas on this object sizes it
};

}  // namespace engine
