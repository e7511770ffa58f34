/*
 * Delivers pointer events to those components of an object that implement the matching handler
 * interface. Both asking and calling go through Run, which walks the components, and Dispatch,
 * which maps an event kind to its interface by dynamic_cast; a flag tells the two uses apart. The
 * hierarchy methods climb from a start object to the nearest one that can handle the kind, and
 * ExecuteHierarchy then delivers to that object alone.
 */
#include "engine/ui/ExecuteEvents.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
namespace {

// Calls the handler of `kind` on `component`, if it is one; with `call` false only tells.
bool Dispatch(Component* component, PointerEventData* data, PointerEventKind kind, bool call) {
  // Pairs the result of a cast with its method. data is touched only when calling, so a query may
  // pass null.
  auto invoke = [&](auto* handler, auto method) {
    if (!handler) return false;
    if (call) (handler->*method)(*data);
    return true;
  };
  switch (kind) {
    case PointerEventKind::Enter:
      return invoke(dynamic_cast<IPointerEnterHandler*>(component), &IPointerEnterHandler::OnPointerEnter);
    case PointerEventKind::Exit:
      return invoke(dynamic_cast<IPointerExitHandler*>(component), &IPointerExitHandler::OnPointerExit);
    case PointerEventKind::Down:
      return invoke(dynamic_cast<IPointerDownHandler*>(component), &IPointerDownHandler::OnPointerDown);
    case PointerEventKind::Up:
      return invoke(dynamic_cast<IPointerUpHandler*>(component), &IPointerUpHandler::OnPointerUp);
    case PointerEventKind::Click:
      return invoke(dynamic_cast<IPointerClickHandler*>(component), &IPointerClickHandler::OnPointerClick);
    case PointerEventKind::InitializePotentialDrag:
      return invoke(dynamic_cast<IInitializePotentialDragHandler*>(component),
                    &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    case PointerEventKind::BeginDrag:
      return invoke(dynamic_cast<IBeginDragHandler*>(component), &IBeginDragHandler::OnBeginDrag);
    case PointerEventKind::Drag: return invoke(dynamic_cast<IDragHandler*>(component), &IDragHandler::OnDrag);
    case PointerEventKind::EndDrag:
      return invoke(dynamic_cast<IEndDragHandler*>(component), &IEndDragHandler::OnEndDrag);
    case PointerEventKind::Drop: return invoke(dynamic_cast<IDropHandler*>(component), &IDropHandler::OnDrop);
    case PointerEventKind::Scroll:
      return invoke(dynamic_cast<IScrollHandler*>(component), &IScrollHandler::OnScroll);
  }
  return false;
}

// With call true, every eligible component on the target gets the event; with call false, the
// first one found settles the answer. A null or inactive target gives false.
bool Run(GameObject* target, PointerEventData* data, PointerEventKind kind, bool call) {
  if (!target || !target->ActiveInHierarchy()) return false;
  bool any = false;
  // Handles to a snapshot of the components: a handler may add, remove or even destroy them.
  std::vector<Handle<Component>> components;
  for (Component* c : target->Components()) components.emplace_back(c);
  for (const auto& handle : components) {
    Component* c = handle.Get();
    // Checked just before each call, as an earlier handler may have disabled or destroyed this
    // component.
    if (!c || !c->IsActiveAndEnabled() || c->IsDestroyed()) continue;
    if (Dispatch(c, data, kind, call)) {
      any = true;
      if (!call) return true;
    }
  }
  return any;
}

}  // namespace

bool ExecuteEvents::Execute(GameObject* target, PointerEventData& data, PointerEventKind kind) {
  return Run(target, &data, kind, true);
}

bool ExecuteEvents::CanHandle(GameObject* target, PointerEventKind kind) { return Run(target, nullptr, kind, false); }

// The start object itself is tried first; null comes back when nothing up to the root can handle
// the kind.
GameObject* ExecuteEvents::GetEventHandler(GameObject* start, PointerEventKind kind) {
  for (GameObject* o = start; o; o = o->Parent()) {
    if (CanHandle(o, kind)) return o;
  }
  return nullptr;
}

// Returns the object found even though further ancestors may also have a handler; those are not
// told.
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* start, PointerEventData& data, PointerEventKind kind) {
  GameObject* handler = GetEventHandler(start, kind);
  if (handler) Execute(handler, data, kind);
  return handler;
}

}  // namespace engine
