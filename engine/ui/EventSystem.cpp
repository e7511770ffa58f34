/*
 * Turns mouse, touch and keyboard input into calls on the handlers of scene objects.
 * HandleSdlEvent and the input methods only append to a queue; ProcessQueued later plays it in
 * order through Process, which for pointers updates their data, casts a ray and runs the press,
 * drag or release step. The state is shared by the static methods and lives outside the
 * components. Handlers may destroy objects, and Handles let later steps notice that. Click skips
 * the queue and returns the object that took the click.
 */
#include "engine/ui/EventSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasOrder.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {
namespace {

constexpr int AutomationPointer = -100;  // Click() uses its own pointer, leaving the mouse's state alone

enum class InputKind { Down, Move, Up, Scroll, Text, Key };

// Each kind fills only the fields it needs. The input methods build it by position, so reordering
// the fields breaks them.
struct QueuedInput {
  InputKind kind = InputKind::Move;
  int pointerId = -1;
  Vec2 position;
  Vec2 delta;
  std::string text;
  int key = 0;
};

struct State {
  std::map<int, PointerEventData> pointers;
  std::vector<QueuedInput> queue;
  Handle<GameObject> selected;
  std::vector<EventSystem*> systems;
  std::map<SDL_FingerID, int> fingers;  // SDL finger -> pointer id from 0
  Vec2 lastMouse;
  std::int64_t primaryReleaseFrame = -1;
};

State& S() {
  static auto* state = new State();  // never freed: reset from the engine's teardown
  return *state;
}

GameObject* Get(const Handle<GameObject>& h) { return h.Get(); }

// Looks only for the interface, not at whether the component is enabled, unlike the dispatch in
// ExecuteEvents.
bool IsSelectable(GameObject* o) {
  if (!o) return false;
  for (Component* c : o->Components()) {
    if (dynamic_cast<ISelectHandler*>(c)) return true;
  }
  return false;
}

GameObject* SelectHandlerUp(GameObject* start) {
  for (GameObject* o = start; o; o = o->Parent()) {
    if (IsSelectable(o)) return o;
  }
  return nullptr;
}

void UpdateRaycast(PointerEventData& data) {
  const auto hits = CanvasOrder::RaycastAll(data.position);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  data.pointerCurrentRaycast.screenPosition = data.position;
}

bool ContainsInChain(GameObject* root, GameObject* object) {
  for (GameObject* o = object; o; o = o->Parent()) {
    if (o == root) return true;
  }
  return false;
}

// Exit from the old target and its ancestors that do not hold the new one; enter the new chain likewise.
void ExitAndEnter(PointerEventData& data, GameObject* newEnter) {
  GameObject* old = Get(data.pointerEnter);
  if (old == newEnter) return;
  GameObject* common = nullptr;
  // Climbs from the old target to the nearest ancestor that also holds the new one. With old A/B/C
  // and new A/D that is A: C and B get exit, D gets enter, A gets nothing. With no new target it
  // stays null and the whole old chain exits.
  for (GameObject* o = old; o && !common; o = o->Parent()) {
    if (newEnter && ContainsInChain(o, newEnter)) common = o;
  }
  std::vector<Handle<GameObject>> exits;
  for (GameObject* o = old; o && o != common; o = o->Parent()) exits.emplace_back(o);
  for (auto& h : exits) ExecuteEvents::Execute(h.Get(), data, PointerEventKind::Exit);
  // Changed between the two rounds, so exit handlers still find the old target here and enter
  // handlers the new one.
  data.pointerEnter = newEnter;
  std::vector<Handle<GameObject>> enters;
  for (GameObject* o = newEnter; o && o != common; o = o->Parent()) enters.emplace_back(o);
  for (auto& h : enters) ExecuteEvents::Execute(h.Get(), data, PointerEventKind::Enter);
}

void Press(PointerEventData& data) {
  data.eligibleForClick = true;
  data.delta = {};
  data.dragging = false;
  data.useDragThreshold = true;
  data.used = false;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  GameObject* over = Get(data.pointerCurrentRaycast.gameObject);
  ExitAndEnter(data, over);
  // Drops the selection when the press lands on another selectable or on none. It comes before the
  // down event, so a selection made by a down handler stays.
  if (SelectHandlerUp(over) != EventSystem::CurrentSelectedGameObject()) EventSystem::SetSelectedGameObject(nullptr);
  Handle<GameObject> overHandle(over);
  GameObject* pressed = ExecuteEvents::ExecuteHierarchy(over, data, PointerEventKind::Down);
  // An object with only a click handler must be remembered as pressed too, or Release would find
  // nothing to click.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler(overHandle.Get(), PointerEventKind::Click);
  data.pointerPress = pressed;
  data.rawPointerPress = overHandle;
  data.pointerDrag = ExecuteEvents::GetEventHandler(overHandle.Get(), PointerEventKind::Drag);
  // Sent before any movement and after useDragThreshold was set to true, so a handler can switch
  // the threshold off for this press.
  if (GameObject* drag = Get(data.pointerDrag)) {
    ExecuteEvents::Execute(drag, data, PointerEventKind::InitializePotentialDrag);
  }
}

void Drag(PointerEventData& data) {
  GameObject* drag = Get(data.pointerDrag);
  if (!drag || !data.IsPointerMoving()) return;
  if (!data.dragging) {
    const Vec2 moved = data.position - data.pressPosition;
    const float threshold = static_cast<float>(EventSystem::DragThreshold());
    // Compares squares to spare a root. With a threshold of 10, a move of (6, 7) gives 85 < 100
    // and waits, while (6, 8) gives 100 and starts the drag.
    if (data.useDragThreshold && moved.x * moved.x + moved.y * moved.y < threshold * threshold) return;
    ExecuteEvents::Execute(drag, data, PointerEventKind::BeginDrag);
    data.dragging = true;
    // A drag is never a click, even when it ends over the object it started on.
    data.eligibleForClick = false;
  }
  // For a button inside a scroll area the pressed object and the drag target differ. The pressed
  // one gets its up event once, as it is cleared here; on later moves this branch runs again with
  // null, which Execute ignores.
  if (Get(data.pointerPress) != Get(data.pointerDrag)) {
    ExecuteEvents::Execute(Get(data.pointerPress), data, PointerEventKind::Up);
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute(Get(data.pointerDrag), data, PointerEventKind::Drag);
}

// Sends up, then click or drop but not both, then end drag. The pressed object is cleared before
// end drag, while dragging and the drag target are still set.
GameObject* Release(PointerEventData& data) {
  GameObject* over = Get(data.pointerCurrentRaycast.gameObject);
  Handle<GameObject> overHandle(over);
  ExecuteEvents::Execute(Get(data.pointerPress), data, PointerEventKind::Up);
  GameObject* clickHandler = ExecuteEvents::GetEventHandler(overHandle.Get(), PointerEventKind::Click);
  Handle<GameObject> clicked;
  GameObject* pressed = Get(data.pointerPress);
  if (pressed && pressed == clickHandler && data.eligibleForClick) {
    const double now = Time::UnscaledTime();
    // Clicks less than 0.3 apart add up, others start again at 1: clicks at 1.0, 1.2 and 1.6 count
    // 1, 2 and 1.
    data.clickCount = now - data.clickTime < 0.3 ? data.clickCount + 1 : 1;
    data.clickTime = now;
    clicked = pressed;
    ExecuteEvents::Execute(pressed, data, PointerEventKind::Click);
  } else if (Get(data.pointerDrag) && data.dragging) {
    ExecuteEvents::ExecuteHierarchy(overHandle.Get(), data, PointerEventKind::Drop);
  }
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  if (Get(data.pointerDrag) && data.dragging) {
    ExecuteEvents::Execute(Get(data.pointerDrag), data, PointerEventKind::EndDrag);
  }
  data.dragging = false;
  data.pointerDrag = nullptr;
  return clicked.Get();
}

// A new pointer starts at the given position, so its first delta is zero instead of a jump from
// the origin.
PointerEventData& PointerFor(int id, Vec2 position) {
  auto [it, inserted] = S().pointers.try_emplace(id);
  PointerEventData& data = it->second;
  if (inserted) {
    data.pointerId = id;
    data.position = position;
  }
  data.delta = position - data.position;
  data.position = position;
  return data;
}

GameObject* Process(const QueuedInput& input) {
  switch (input.kind) {
    case InputKind::Down: {
      PointerEventData& data = PointerFor(input.pointerId, input.position);
      UpdateRaycast(data);
      Press(data);
      return nullptr;
    }
    case InputKind::Move: {
      PointerEventData& data = PointerFor(input.pointerId, input.position);
      UpdateRaycast(data);
      ExitAndEnter(data, Get(data.pointerCurrentRaycast.gameObject));
      Drag(data);
      return nullptr;
    }
    case InputKind::Up: {
      auto found = S().pointers.find(input.pointerId);
      // The release of an unknown pointer, for instance after Reset, is ignored and does not count
      // as a primary release.
      if (found == S().pointers.end()) return nullptr;
      if (input.pointerId == -1 || input.pointerId == 0) S().primaryReleaseFrame = Time::FrameCount();
      PointerEventData& data = PointerFor(input.pointerId, input.position);
      UpdateRaycast(data);
      // The last stretch of movement may still pass the threshold; handling it before Release
      // makes that a drag and not a click.
      Drag(data);
      GameObject* clicked = Release(data);
      Handle<GameObject> keep(clicked);
      // Fingers (and the automation pointer) leave with their release; the mouse stays to hover.
      if (input.pointerId != -1) {
        ExitAndEnter(data, nullptr);
        S().pointers.erase(input.pointerId);
      }
      return keep.Get();
    }
    case InputKind::Scroll: {
      // A temporary, so scrolling leaves the mouse's hover, press and delta untouched.
      PointerEventData data;
      data.position = input.position;
      data.delta = input.delta;
      UpdateRaycast(data);
      ExecuteEvents::ExecuteHierarchy(Get(data.pointerCurrentRaycast.gameObject), data, PointerEventKind::Scroll);
      return nullptr;
    }
    case InputKind::Text:
    case InputKind::Key: {
      GameObject* selected = EventSystem::CurrentSelectedGameObject();
      if (!selected) return nullptr;
      for (Component* c : selected->Components()) {
        auto* handler = dynamic_cast<ITextInputHandler*>(c);
        if (!handler || !c->IsActiveAndEnabled()) continue;
        if (input.kind == InputKind::Text) {
          handler->OnTextInput(input.text);
        } else {
          handler->OnKey(input.key);
        }
        // Only the first active handler gets the input; stopping also avoids walking on through a
        // list the handler may have changed.
        break;
      }
      return nullptr;
    }
  }
  return nullptr;
}

void Enqueue(QueuedInput input) {
  S().queue.push_back(std::move(input));
}

// SDL's window y grows downwards, screen y upwards: at height 600, y 10 becomes 590.
Vec2 FromWindow(float x, float y) { return {x, static_cast<float>(Screen::Height()) - y}; }

// Gives a new finger the lowest free id and keeps it until release. With 0 and 1 down, lifting 0
// frees it, and the next finger is 0 again, which counts as the primary pointer.
int FingerPointer(SDL_FingerID finger, bool release) {
  auto& fingers = S().fingers;
  auto found = fingers.find(finger);
  int id = 0;
  if (found != fingers.end()) {
    id = found->second;
  } else {
    while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.second == id; })) ++id;
    fingers[finger] = id;
  }
  if (release) fingers.erase(finger);
  return id;
}

}  // namespace

EventSystem* EventSystem::Current() { return S().systems.empty() ? nullptr : S().systems.back(); }

int EventSystem::DragThreshold() {
  EventSystem* current = Current();
  return current ? current->dragThreshold : DefaultDragThreshold;
}

GameObject* EventSystem::CurrentSelectedGameObject() {
  GameObject* selected = S().selected.Get();
  return selected && !selected->IsDestroyed() ? selected : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  GameObject* old = CurrentSelectedGameObject();
  if (old == object) return;
  // Cleared first, so deselect handlers already see no selection; the new object is likewise
  // stored before its select handlers run.
  S().selected = nullptr;
  if (old) {
    for (Component* c : old->Components()) {
      if (auto* handler = dynamic_cast<IDeselectHandler*>(c)) handler->OnDeselect();
    }
  }
  S().selected = object;
  if (object) {
    for (Component* c : object->Components()) {
      if (auto* handler = dynamic_cast<ISelectHandler*>(c)) handler->OnSelect();
    }
  }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) { return CanvasOrder::RaycastAll(screen); }

// Answers from the pointer's last processed input, not from a fresh ray; an unknown pointer gives
// false.
bool EventSystem::IsPointerOverGameObject(int pointerId) {
  const PointerEventData* data = Pointer(pointerId);
  return data && data->pointerCurrentRaycast.IsValid();
}

const PointerEventData* EventSystem::Pointer(int pointerId) {
  auto found = S().pointers.find(pointerId);
  return found == S().pointers.end() ? nullptr : &found->second;
}

bool EventSystem::PrimaryReleasedThisFrame() { return S().primaryReleaseFrame == Time::FrameCount(); }

void EventSystem::PointerDown(int pointerId, Vec2 screen) { Enqueue({InputKind::Down, pointerId, screen, {}, {}, 0}); }
void EventSystem::PointerMove(int pointerId, Vec2 screen) { Enqueue({InputKind::Move, pointerId, screen, {}, {}, 0}); }
void EventSystem::PointerUp(int pointerId, Vec2 screen) { Enqueue({InputKind::Up, pointerId, screen, {}, {}, 0}); }
void EventSystem::Scroll(Vec2 screen, Vec2 delta) { Enqueue({InputKind::Scroll, -1, screen, delta, {}, 0}); }
void EventSystem::TextInput(std::string utf8) { Enqueue({InputKind::Text, -1, {}, {}, std::move(utf8), 0}); }
void EventSystem::Key(int sdlKeycode) { Enqueue({InputKind::Key, -1, {}, {}, {}, sdlKeycode}); }

void EventSystem::ProcessQueued() {
  // Input queued by handlers waits for the next round.
  auto queue = std::move(S().queue);
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  S().queue.clear();
  for (const auto& input : queue) Process(input);
}

GameObject* EventSystem::Click(Vec2 screen) {
  Process({InputKind::Down, AutomationPointer, screen, {}, {}, 0});
  return Process({InputKind::Up, AutomationPointer, screen, {}, {}, 0});
}

void EventSystem::HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL can also report touches as mouse events under SDL_TOUCH_MOUSEID; those are skipped, as
      // the finger events already cover them. Only the left button acts as a pointer.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      S().lastMouse = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        PointerDown(-1, S().lastMouse);
      } else {
        PointerUp(-1, S().lastMouse);
      }
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      S().lastMouse = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      PointerMove(-1, S().lastMouse);
      return;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      Scroll(S().lastMouse, {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger coordinates run from 0 to 1 with y downwards: y 0.25 at height 600 becomes 450.
      const Vec2 p{e.tfinger.x * static_cast<float>(Screen::Width()),
                   (1 - e.tfinger.y) * static_cast<float>(Screen::Height())};
      const int id = FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERUP);
      if (e.type == SDL_FINGERDOWN) PointerDown(id, p);
      if (e.type == SDL_FINGERMOTION) PointerMove(id, p);
      if (e.type == SDL_FINGERUP) PointerUp(id, p);
      return;
    }
    case SDL_TEXTINPUT: TextInput(e.text.text); return;
    case SDL_KEYDOWN: Key(e.key.keysym.sym); return;
    default: return;
  }
}

// The enabled components stay listed, since OnEnable and OnDisable keep that list, and the last
// mouse position stays too.
void EventSystem::Reset() {
  State& s = S();
  s.pointers.clear();
  s.queue.clear();
  s.selected = nullptr;
  s.fingers.clear();
  s.primaryReleaseFrame = -1;
}

void EventSystem::OnEnable() { S().systems.push_back(this); }

// Components may be disabled in any order; when the last in the list goes, the one enabled before
// it becomes Current again.
void EventSystem::OnDisable() {
  auto& systems = S().systems;
  systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
}

}  // namespace engine
