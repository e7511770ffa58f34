/*
 * Keeps each active root canvas fitted to the screen, and answers questions about a canvas by
 * walking up its parents. Enabling a canvas puts it in a shared list, which RefreshRoots goes
 * through to place the roots again for the current screen and camera. Mode, camera and scale
 * factor are read from the topmost enabled canvas, so a nested canvas's own settings for these
 * have no effect while it is nested. The root is looked up again on every query, so reparenting or
 * disabling a canvas needs no notification here.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Allocated once and never freed, so a canvas disabled during program exit still finds a live
// list.
std::vector<Canvas*>& EnabledList() {
  static auto* list = new std::vector<Canvas*>();
  return *list;
}

// An object counts as its own ancestor, so a camera on the canvas's own object is inside the
// canvas too.
bool InChain(const GameObject& ancestor, const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->Parent()) {
    if (o == &ancestor) return true;
  }
  return false;
}

Canvas* EnabledCanvasOn(GameObject& object) {
  for (Canvas* c : object.GetComponents<Canvas>()) {
    if (c->Enabled()) return c;
  }
  return nullptr;
}

}  // namespace

void Canvas::SetRenderMode(RenderMode mode) {
  SceneRevision::Assign(renderMode, mode);
  PlaceRoot();
}

void Canvas::SetWorldCamera(Camera* camera) {
  SceneRevision::Assign(worldCamera, camera);
  PlaceRoot();
}

void Canvas::SetPlaneDistance(float distance) {
  SceneRevision::Assign(planeDistance, distance);
  PlaceRoot();
}

// The walk starts at the parent and passes over disabled canvases: disabling the outer canvas
// turns the inner one into a root.
bool Canvas::IsRootCanvas() const {
  for (GameObject* o = gameObject().Parent(); o; o = o->Parent()) {
    if (EnabledCanvasOn(*o)) return false;
  }
  return true;
}

// Does not stop at the first canvas found; each higher one replaces it, so the topmost wins.
Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  for (GameObject* o = gameObject().Parent(); o; o = o->Parent()) {
    if (Canvas* c = EnabledCanvasOn(*o)) root = c;
  }
  return root;
}

Canvas* Canvas::SortingCanvas() {
  if (overrideSorting) return this;
  for (GameObject* o = gameObject().Parent(); o; o = o->Parent()) {
    Canvas* c = EnabledCanvasOn(*o);
    // Canvases in between that neither override nor are root are passed over, because they have no
    // sorting place of their own.
    if (c && (c->overrideSorting || c->IsRootCanvas())) return c;
  }
  return this;
}

RenderMode Canvas::EffectiveMode() {
  Canvas* root = RootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceCamera && root->worldCamera) return RenderMode::ScreenSpaceCamera;
  return RenderMode::ScreenSpaceOverlay;
}

Camera* Canvas::EventCamera() {
  return EffectiveMode() == RenderMode::ScreenSpaceCamera ? RootCanvas()->worldCamera.Get() : nullptr;
}

float Canvas::ScaleFactor() {
  Canvas* root = RootCanvas();
  auto* scaler = root->gameObject().GetComponent<CanvasScaler>();
  if (!scaler || !scaler->Enabled()) return 1;
  return scaler->ComputeScaleFactor(Screen::Size());
}

Vec2 Canvas::RootSize() { return Screen::Size() / ScaleFactor(); }

Vec2 Canvas::WorldToScreen(Vec3 world) {
  if (Camera* camera = EventCamera()) return camera->WorldToScreenPoint(world).XY();
  return world.XY();
}

Vec3 Canvas::ScreenToWorld(Vec2 screen) {
  if (Camera* camera = EventCamera()) {
    // The plane distance serves as the depth, so the point lands on the plane where the root is
    // drawn.
    return camera->ScreenToWorldPoint({screen.x, screen.y, RootCanvas()->planeDistance});
  }
  return {screen.x, screen.y, 0};
}

void Canvas::Drive(bool on) {
  RectTransform* rect = gameObject().rectTransform();
  if (!rect) return;
  Canvas* wanted = on ? this : nullptr;
  // PlaceRoot comes through here on every refresh; without this return each frame would count as a
  // change and lay out again.
  if (rect->drivenBy == wanted) return;
  rect->drivenBy = wanted;
  SceneRevision::Bump();
  rect->Relayout();
}

void Canvas::PlaceRoot() {
  if (!IsActiveAndEnabled()) return;
  const bool root = IsRootCanvas();
  // Called for nested canvases as well, so one that has just stopped being a root lets go of its
  // rectangle.
  Drive(root);
  if (!root) return;
  RectTransform* rect = gameObject().rectTransform();
  if (!rect) return;
  const float scale = ScaleFactor();
  const Vec2 screen = Screen::Size();
  // Written in place (the setters would lay out again); a change is counted like theirs.
  SceneRevision::Assign(rect->pivot, Vec2{0.5f, 0.5f});
  SceneRevision::Assign(rect->anchorMin, Vec2{});
  SceneRevision::Assign(rect->anchorMax, Vec2{});
  SceneRevision::Assign(rect->localEuler, Vec3{});
  if (Camera* camera = EventCamera()) {
    // World units per canvas unit: a scale factor of 2 at 0.01 world units per pixel gives 0.02.
    const float k = scale * camera->WorldPerPixel();
    // A camera inside the canvas (the UI root's own camera) moves with it: placing the canvas in front of
    // it would chase it for ever, so the canvas stays where it is and only its scale follows.
    if (!InChain(gameObject(), camera->gameObject())) {
      const Vec3 eye = camera->transform().Position();
      SceneRevision::Assign(rect->localPosition, Vec3{eye.x, eye.y, eye.z + planeDistance});
    }
    SceneRevision::Assign(rect->localScale, Vec3{k, k, k});
  } else {
    // Overlay world units are screen pixels, so with the centred pivot a 1920x1080 screen puts the
    // canvas at (960, 540).
    SceneRevision::Assign(rect->localPosition, Vec3{screen.x / 2, screen.y / 2, 0});
    SceneRevision::Assign(rect->localScale, Vec3{scale, scale, scale});
  }
  // In canvas units: a 1920x1080 screen at scale factor 2 gives 960x540, which the local scale
  // brings back to full size.
  SceneRevision::Assign(rect->sizeDelta, RootSize());
  SceneRevision::Assign(rect->anchoredPosition, Vec2{});
  const Vec2 size = rect->GetRect().Size();
  // Moving or rescaling the root leaves its children's layout valid; only a new size, or the first
  // placement since enabling, needs another pass.
  if (!rootPlaced || !(size == placedSize)) rect->RelayoutChildren();
  placedSize = size;
  rootPlaced = true;
}

void Canvas::RefreshRoots() {
  // A copy, because laying out may enable or disable canvases and so change the list during the
  // loop.
  const auto canvases = EnabledList();
  for (Canvas* canvas : canvases) canvas->PlaceRoot();
}

const std::vector<Canvas*>& Canvas::AllEnabled() { return EnabledList(); }

Canvas* Canvas::Of(GameObject& object) {
  for (GameObject* o = &object; o; o = o->Parent()) {
    if (Canvas* c = EnabledCanvasOn(*o)) return c;
  }
  return nullptr;
}

void Canvas::OnEnable() {
  EnabledList().push_back(this);
  // Forces the children to be laid out even if the size equals the one from before the canvas was
  // disabled.
  rootPlaced = false;
  PlaceRoot();
}

void Canvas::OnDisable() {
  auto& list = EnabledList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  Drive(false);
}

void Canvas::OnDestroy() {
  auto& list = EnabledList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace engine
