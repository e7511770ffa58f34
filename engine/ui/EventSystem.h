#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

union SDL_Event;

namespace engine {

class GameObject;

// The pointer event system. Mouse and touch (from Engine::SdlEvent) and injected input are queued and
// processed in the pointer phase of the frame, before the Update hooks, in arrival order:
//   down   -> pointer down to the first handler up from the object under the pointer; the pressed object
//             is that handler (or the first click handler); the first drag handler up is the drag target
//   move   -> enter / exit; once the pointer moved `PixelDragThreshold` pixels from the press: begin drag
//             (the press no longer counts as a click; the pressed object, if it is not the drag target,
//             gets pointer up at once), then drag on every move
//   up     -> pointer up to the pressed object; click when released over the same click handler, else drop
//             on the first drop handler up from the object under the pointer; end drag
// The system works whether or not an EventSystem component exists; the component carries the settings
// (drag threshold) and stands for the dispatcher in the scene. Selection: the selected object gets
// keyboard text (ITextInputHandler) and is deselected when a press lands on another selectable.
class EventSystem : public Component {
 public:
  static constexpr int DefaultDragThreshold = 10;  // pixels

  int PixelDragThreshold() const { return dragThreshold; }
  void SetPixelDragThreshold(int pixels) { dragThreshold = pixels < 0 ? 0 : pixels; }

  // The last enabled event system component, if any.
  static EventSystem* Current();
  static int DragThreshold();

  static GameObject* CurrentSelectedGameObject();
  static void SetSelectedGameObject(GameObject* object);

  // Every UI object under the screen point (pixels, origin bottom-left) that takes rays, frontmost first.
  static std::vector<RaycastResult> RaycastAll(Vec2 screen);
  static bool IsPointerOverGameObject(int pointerId = -1);
  // The state of a pointer that is known to the system, or null.
  static const PointerEventData* Pointer(int pointerId);
  // Whether the primary pointer (the mouse, or the first finger) was released in this frame's input.
  static bool PrimaryReleasedThisFrame();

  // Input, queued until the pointer phase (or ProcessQueued).
  static void PointerDown(int pointerId, Vec2 screen);
  static void PointerMove(int pointerId, Vec2 screen);
  static void PointerUp(int pointerId, Vec2 screen);
  static void Scroll(Vec2 screen, Vec2 delta);
  static void TextInput(std::string utf8);
  static void Key(int sdlKeycode);
  static void ProcessQueued();
  // Mouse, touch and keyboard events of SDL (window coordinates).
  static void HandleSdlEvent(const SDL_Event& event);

  // A whole press and release at one point, processed at once (automation). Returns the object that took
  // the click, or null when nothing did.
  static GameObject* Click(Vec2 screen);

  // Forgets pointers, queued input and the selection.
  static void Reset();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int dragThreshold = DefaultDragThreshold;
};

}  // namespace engine
