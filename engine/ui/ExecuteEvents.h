#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

class GameObject;

enum class PointerEventKind {
  Enter, Exit, Down, Up, Click, InitializePotentialDrag, BeginDrag, Drag, EndDrag, Drop, Scroll
};

// Delivery of pointer events to components implementing the handler interfaces (EventHandlers.h).
class ExecuteEvents {
 public:
  // Calls the handlers of `kind` on `target` itself (active and enabled components only); true when it had any.
  static bool Execute(GameObject* target, PointerEventData& data, PointerEventKind kind);
  // Calls them on the first object from `start` up the hierarchy that has one; returns that object.
  static GameObject* ExecuteHierarchy(GameObject* start, PointerEventData& data, PointerEventKind kind);
  // The first object from `start` up that would handle `kind`, or null.
  static GameObject* GetEventHandler(GameObject* start, PointerEventKind kind);
  static bool CanHandle(GameObject* target, PointerEventKind kind);
};

}  // namespace engine
