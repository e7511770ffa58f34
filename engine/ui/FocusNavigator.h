#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class ScreenMarker;
class Selectable;

// A keyboard and gamepad focus over the controls a tap would reach now: every active, interactable control
// that takes clicks and is the first click handler under its own centre (so nothing covers it: an overlay,
// a dimming mask or a panel above it). The focus moves in reading order (top row first, left to right) and
// is pressed as a tap at the control's centre through the pointer event system, so the control's own rules
// apply exactly as they do for a finger.
//
// The focus belongs to a scope (what the screen shows, named by the caller): a new scope drops it, and so
// does its control being destroyed or no longer reachable, so a step that arrives after its page has gone
// does nothing.
class FocusNavigator {
 public:
  using Filter = std::function<bool(GameObject&)>;  // true: the control may take the focus

  static constexpr float RowTolerance = 24;  // screen pixels: centres closer than this in height share a row
  static constexpr int CoverCheckFrames = 6;

  // The ring drawn around the focus; may be null (no ring).
  void SetRing(ScreenMarker* marker);
  // The focus stays only while `key` stays the same.
  void SetScope(const std::string& key);
  // Moves `delta` controls on (negative: back) among the reachable ones `filter` lets through; from no focus
  // a step forward takes the first, a step back the last. Walking past either end leaves no focus when
  // `wrapToNone` (the caller has a stop of its own there), else wraps. Returns the control focused, or null.
  GameObject* Step(int delta, const Filter& filter, bool wrapToNone = false);
  // Presses the focused control as a tap; false when there is none (or it is no longer reachable). When the
  // press hides the control and shows another in its place (a switch), the focus moves to that one.
  bool Activate();
  // The focused control, while it is still reachable; null otherwise.
  GameObject* Focused();
  void Clear();
  // Keeps the ring on a focus that is still valid; drops one that is not. Call once a frame: a control that
  // went (destroyed, inactive, disabled) is dropped at once, one that something came over within
  // CoverCheckFrames frames (the ray cast over the whole UI costs about a tenth of a millisecond).
  void Refresh();

  // The reachable controls in reading order.
  static std::vector<GameObject*> Reachable(const Filter& filter);
  // Whether a tap at the object's centre is taken by the object itself.
  static bool IsReachable(GameObject& object);
  // A tap at the object's centre through the pointer event system, when the object is reachable.
  static bool Press(GameObject& object);
  // Centre of the object's rectangle on screen (pixels, origin bottom-left); false off any canvas.
  static bool ScreenCentre(GameObject& object, Vec2& centre);

 private:
  void Focus(GameObject* object);
  static bool Usable(GameObject& object);

  Handle<GameObject> focused;
  Handle<ScreenMarker> ring;
  std::string scope;
  std::int64_t coverChecked = -1;  // frame of the last look for a cover
};

}  // namespace engine
