/*
 * Builds the back-to-front list of all UI graphics and answers pointer rays from that same list,
 * so what is hit agrees with what is drawn. Collect places the root canvases, sorts those with a
 * sorting place of their own and walks each one's subtree, carrying opacity, ray blocking and
 * clipping down to the graphics. RaycastAll collects afresh on each call and reads the list
 * backwards, so its cost grows with the whole UI and not with the number of hits.
 */
#include "engine/ui/CanvasOrder.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Passed by value through the walk, so what one child adds never reaches its siblings.
struct WalkState {
  float alpha = 1;
  bool blocks = true;
  std::optional<Rect> clip;
};

std::array<Vec2, 4> ScreenCorners(RectTransform& rect, Canvas& canvas) {
  const auto world = rect.WorldCorners();
  return {canvas.WorldToScreen(world[0]), canvas.WorldToScreen(world[1]), canvas.WorldToScreen(world[2]),
          canvas.WorldToScreen(world[3])};
}

// An absent `a` means unclipped, not empty. Rectangles that do not meet give zero size, never
// negative: x ranges 0..10 and 20..30 give a width of max(10 - 20, 0) = 0.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
  if (!a) return b;
  const float x0 = std::max(a->XMin(), b.XMin());
  const float y0 = std::max(a->YMin(), b.YMin());
  const float x1 = std::min(a->XMax(), b.XMax());
  const float y1 = std::min(a->YMax(), b.YMax());
  return Rect{x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

// The upright box around the four corners, so a rotated mask clips to its bounding box and not to
// its tilted outline.
Rect MaskRect(GameObject& object, Canvas& canvas) {
  RectTransform* rect = object.rectTransform();
  if (!rect) return {};
  const auto c = ScreenCorners(*rect, canvas);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool HasEnabled(GameObject& object, bool (*test)(Component*)) {
  for (Component* c : object.Components()) {
    if (c->Enabled() && test(c)) return true;
  }
  return false;
}

bool IsMask(Component* c) { return dynamic_cast<RectMask2D*>(c) != nullptr; }
bool IsReceiver(Component* c) { return dynamic_cast<GraphicRaycaster*>(c) != nullptr; }

// A canvas drawn in a place of its own: a root, or a nested one overriding the sorting.
bool IsSortingCanvas(Canvas* c) { return c && (c->OverrideSorting() || c->IsRootCanvas()); }

Canvas* SortingCanvasOn(GameObject& object) {
  for (Canvas* c : object.GetComponents<Canvas>()) {
    if (c->Enabled() && IsSortingCanvas(c)) return c;
  }
  return nullptr;
}

// The state of groups and masks above `object` (not on it).
WalkState StateAbove(GameObject& object, Canvas& canvas) {
  // A nested sorting canvas starts its own walk in the middle of the tree; this gives it the
  // opacity, ray blocking and clip it would have inherited from its parents.
  WalkState state;
  if (GameObject* parent = object.Parent()) {
    const auto effect = CanvasGroup::Of(*parent);
    state.alpha = effect.alpha;
    state.blocks = effect.blocksRaycasts;
    for (GameObject* o = parent; o; o = o->Parent()) {
      if (HasEnabled(*o, IsMask)) state.clip = Intersect(state.clip, MaskRect(*o, canvas));
    }
  }
  return state;
}

class Walker {
 public:
  explicit Walker(std::vector<OrderedGraphic>& out) : out(out) {}

  // Emits an object's graphics before those of its children, so children are drawn over their
  // parent and later siblings over earlier ones. An inactive object ends the walk for its whole
  // subtree.
  void Walk(GameObject& object, Canvas& sorting, Canvas* nearest, WalkState state, bool isStart) {
    if (!object.ActiveInHierarchy()) return;
    if (!isStart && SortingCanvasOn(object)) return;  // drawn in its own place
    for (Canvas* c : object.GetComponents<Canvas>()) {
      if (c->Enabled()) {
        nearest = c;
        break;
      }
    }
    // Found in a pass of its own, before any alpha is multiplied, so the order of groups on the
    // object does not matter. With 0.5 inherited and 0.8 here, ignoring parents gives 0.8 instead
    // of 0.4.
    bool ignoreParents = false;
    for (CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
      if (g->Enabled() && g->IgnoreParentGroups()) ignoreParents = true;
    }
    // Only group effects are reset; masks above go on clipping.
    if (ignoreParents) state = {1, true, state.clip};
    for (CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      state.alpha *= g->Alpha();
      state.blocks = state.blocks && g->BlocksRaycasts();
    }
    // Only the nearest canvas is asked: a nested canvas without a raycaster takes no rays even if
    // its parent canvas has one.
    const bool receiver = nearest && HasEnabled(nearest->gameObject(), IsReceiver);
    for (Graphic* g : object.GetComponents<Graphic>()) {
      if (!g->Enabled()) continue;
      out.push_back({g, nearest, &sorting, state.alpha, g->RaycastTarget() && state.blocks && receiver, state.clip});
    }
    // Narrowed after the object's own graphics were added, so a mask clips its descendants but not
    // itself.
    if (HasEnabled(object, IsMask) && nearest) state.clip = Intersect(state.clip, MaskRect(object, *nearest));
    for (int i = 0; i < object.ChildCount(); ++i) Walk(*object.Child(i), sorting, nearest, state, false);
  }

 private:
  std::vector<OrderedGraphic>& out;
};

// The point is inside when it lies on the same side of all edges, whichever way round the corners
// run. For corners (0,0), (0,1), (1,1), (1,0), the point (2, 0.5) gives -2 on the first edge and
// +1 on the third, so it is outside. A point on an edge's line skips that edge, and a quad
// collapsed to a line or point covers nothing.
bool InsideQuad(const std::array<Vec2, 4>& q, Vec2 p) {
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const Vec2 a = q[static_cast<size_t>(i)];
    const Vec2 b = q[static_cast<size_t>((i + 1) % 4)];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (cross == 0) continue;
    const int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return sign != 0;
}

}  // namespace

std::vector<OrderedGraphic> CanvasOrder::Collect() {
  // Must come first: the mask corners read during the walk depend on where the roots stand.
  Canvas::RefreshRoots();
  std::vector<Canvas*> sorting;
  for (Canvas* c : GameObject::FindObjectsOfType<Canvas>()) {
    if (c->Enabled() && IsSortingCanvas(c)) sorting.push_back(c);
  }
  // Camera canvases first (by camera depth), overlays last; then sorting order; ties keep scene order.
  auto key = [](Canvas* c) {
    const bool overlay = c->EffectiveMode() == RenderMode::ScreenSpaceOverlay;
    // Overlays have no event camera to ask. In the other mode the root's camera is known to be
    // live, so the pointer is not null.
    const float depth = overlay ? 0.0f : c->EventCamera()->Depth();
    return std::make_tuple(overlay ? 1 : 0, depth, c->SortingOrder());
  };
  std::stable_sort(sorting.begin(), sorting.end(), [&](Canvas* a, Canvas* b) { return key(a) < key(b); });
  std::vector<OrderedGraphic> out;
  Walker walker(out);
  for (Canvas* c : sorting) {
    GameObject& object = c->gameObject();
    walker.Walk(object, *c, c, StateAbove(object, *c), true);
  }
  return out;
}

bool CanvasOrder::Covers(Graphic& graphic, Canvas& canvas, Vec2 screen) {
  RectTransform* rect = graphic.rectTransform();
  return rect && InsideQuad(ScreenCorners(*rect, canvas), screen);
}

std::vector<RaycastResult> CanvasOrder::RaycastAll(Vec2 screen) {
  const auto ordered = Collect();
  std::vector<RaycastResult> hits;
  // From the end, since the last drawn graphic is in front. The index becomes the hit's depth, so
  // a larger depth is nearer the viewer.
  for (int i = static_cast<int>(ordered.size()) - 1; i >= 0; --i) {
    const OrderedGraphic& g = ordered[static_cast<size_t>(i)];
    if (!g.raycastable || !g.canvas) continue;
    if (g.clip && !g.clip->Contains(screen)) continue;
    if (!Covers(*g.graphic, *g.canvas, screen)) continue;
    RaycastResult hit;
    hit.gameObject = &g.graphic->gameObject();
    hit.graphic = g.graphic;
    hit.sortingOrder = g.sortingCanvas->SortingOrder();
    hit.depth = i;
    hit.screenPosition = screen;
    hit.worldPosition = g.canvas->ScreenToWorld(screen);
    hit.eventCamera = g.canvas->EventCamera();
    hits.push_back(hit);
  }
  return hits;
}

}  // namespace engine
