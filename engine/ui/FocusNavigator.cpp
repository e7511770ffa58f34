/*
 * Keeps one control focused and presses it through a simulated click. Step and Activate ask
 * Reachable for a fresh list each time, so no order of controls is stored between calls. The focus
 * itself is a handle that Focused tests anew and that Refresh clears once it is stale. Changes of
 * focus pass through Focus, which keeps the ring on the same object.
 */
#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenMarker.h"
#include "engine/ui/Selectable.h"

namespace engine {

void FocusNavigator::SetRing(ScreenMarker* marker) {
  ring = marker;
  // Hands the current focus to the new marker, which would otherwise get no target until the focus
  // next changes.
  Focus(focused.Get());
}

void FocusNavigator::SetScope(const std::string& key) {
  if (key == scope) return;
  scope = key;
  Clear();
}

GameObject* FocusNavigator::Step(int delta, const Filter& filter, bool wrapToNone) {
  const std::vector<GameObject*> controls = Reachable(filter);
  // A zero delta keeps a valid focus and drops a stale one, for which Focused returns null.
  if (controls.empty() || delta == 0) {
    Focus(controls.empty() ? nullptr : Focused());
    return Focused();
  }
  const int count = static_cast<int>(controls.size());
  const auto at = std::find(controls.begin(), controls.end(), Focused());
  int index = 0;
  if (at == controls.end()) {
    index = delta > 0 ? delta - 1 : count + delta;
  } else {
    index = static_cast<int>(at - controls.begin()) + delta;
  }
  if (index < 0 || index >= count) {
    if (wrapToNone && at != controls.end()) {
      Clear();
      return nullptr;
    }
    // Adding count before the second remainder handles negative steps: with five controls, -1
    // becomes 4 and 5 becomes 0.
    index = ((index % count) + count) % count;
  }
  Focus(controls[static_cast<std::size_t>(index)]);
  return Focused();
}

bool FocusNavigator::Activate() {
  GameObject* object = Focused();
  // Taken before the press, because the press may hide the control whose place is compared below.
  Vec2 was;
  if (!object || !ScreenCentre(*object, was) || !Press(*object)) return false;
  // A switch shows its other button in the same place: the focus stays where the player pressed.
  if (!Focused()) {
    for (GameObject* control : Reachable(nullptr)) {
      Vec2 at;
      if (ScreenCentre(*control, at) && Vec2::Distance(at, was) < RowTolerance) {
        Focus(control);
        break;
      }
    }
  }
  return true;
}

GameObject* FocusNavigator::Focused() {
  // A usable object costs a ray cast on each call; a null answer leaves the stored handle as it
  // was.
  GameObject* object = focused.Get();
  return object && Usable(*object) && IsReachable(*object) ? object : nullptr;
}

void FocusNavigator::Clear() { Focus(nullptr); }

void FocusNavigator::Refresh() {
  GameObject* object = focused.Get();
  if (!object) return;
  if (!Usable(*object)) {
    Clear();
    return;
  }
  const std::int64_t frame = Time::FrameCount();
  // After a check at frame 100 the next comes at frame 106. Focus does not reset this wait, so
  // successive focuses share it.
  if (coverChecked >= 0 && frame - coverChecked < CoverCheckFrames) return;
  coverChecked = frame;
  if (!IsReachable(*object)) Clear();
}

bool FocusNavigator::Usable(GameObject& object) {
  if (!object.ActiveInHierarchy()) return false;
  const Selectable* control = object.GetComponent<Selectable>();
  return control && control->IsActiveAndEnabled() && control->IsInteractable();
}

void FocusNavigator::Focus(GameObject* object) {
  focused = object;
  if (ScreenMarker* marker = ring.Get()) marker->SetTarget(object);
}

std::vector<GameObject*> FocusNavigator::Reachable(const Filter& filter) {
  struct Found {
    GameObject* object;
    Vec2 centre;
  };
  std::vector<Found> found;
  Canvas::RefreshRoots();  // a canvas made or moved since the last frame is placed only then
  for (Selectable* control : GameObject::FindObjectsOfType<Selectable>()) {
    GameObject& object = control->gameObject();
    // The Selectable itself must take clicks; a click handler in another component of the object
    // does not count.
    if (!control->IsActiveAndEnabled() || !control->IsInteractable() || !dynamic_cast<IPointerClickHandler*>(control)) {
      continue;
    }
    Vec2 centre;
    // The ray cast comes last, once the cheaper tests have ruled controls out.
    if ((filter && !filter(object)) || !ScreenCentre(object, centre) || !IsReachable(object)) continue;
    if (std::none_of(found.begin(), found.end(), [&](const Found& f) { return f.object == &object; })) {
      found.push_back({&object, centre});
    }
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (std::fabs(a.centre.y - b.centre.y) >= RowTolerance) return a.centre.y > b.centre.y;
    return a.centre.x < b.centre.x;
  });
  std::vector<GameObject*> controls;
  controls.reserve(found.size());
  for (const Found& f : found) controls.push_back(f.object);
  return controls;
}

bool FocusNavigator::IsReachable(GameObject& object) {
  Canvas::RefreshRoots();
  Vec2 centre;
  if (!object.ActiveInHierarchy() || !ScreenCentre(object, centre)) return false;
  const std::vector<RaycastResult> hits = EventSystem::RaycastAll(centre);
  if (hits.empty()) return false;
  // A hit on a child, such as a button's label, counts for the button, since the handler is sought
  // up the hierarchy.
  return ExecuteEvents::GetEventHandler(hits.front().gameObject.Get(), PointerEventKind::Click) == &object;
}

bool FocusNavigator::Press(GameObject& object) {
  Vec2 centre;
  if (!IsReachable(object) || !ScreenCentre(object, centre)) return false;
  // Only addresses are compared here, so the object is not read after its handlers have run.
  return EventSystem::Click(centre) == &object;
}

bool FocusNavigator::ScreenCentre(GameObject& object, Vec2& centre) {
  const RectTransform* rect = object.rectTransform();
  Canvas* canvas = rect ? Canvas::Of(object) : nullptr;
  if (!canvas) return false;
  const auto corners = rect->WorldCorners();
  centre = canvas->WorldToScreen((corners[0] + corners[2]) / 2);
  return true;
}

}  // namespace engine
