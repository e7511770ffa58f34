#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class GameObject;
struct PointerEventData;
}  // namespace engine

// Per-object hub of pointer callbacks: each event calls its callback, when set, with this object and the
// event data (null for the selection events).
class NewEventsTriListener : public engine::Component,
                             public engine::IPointerClickHandler,
                             public engine::IPointerDownHandler,
                             public engine::IPointerEnterHandler,
                             public engine::IPointerExitHandler,
                             public engine::IPointerUpHandler,
                             public engine::ISelectHandler,
                             public engine::IBeginDragHandler,
                             public engine::IDragHandler,
                             public engine::IEndDragHandler {
 public:
  using VoidDelegate = std::function<void(engine::GameObject*, engine::PointerEventData*)>;

  VoidDelegate onClick;
  VoidDelegate onDown;
  VoidDelegate onEnter;
  VoidDelegate onExit;
  VoidDelegate onUp;
  VoidDelegate onSelect;
  VoidDelegate onUpdateSelect;  // every frame while this object is selected
  VoidDelegate onBeginDrag;
  VoidDelegate onDrag;
  VoidDelegate onEndDrag;

  // The object's listener, added when it has none.
  static NewEventsTriListener* Get(engine::GameObject* gameObj);
  // Runs `added` after whatever `slot` already calls.
  static void Chain(VoidDelegate& slot, VoidDelegate added);

  void OnPointerClick(engine::PointerEventData& data) override { Call(onClick, &data); }
  void OnPointerDown(engine::PointerEventData& data) override { Call(onDown, &data); }
  void OnPointerEnter(engine::PointerEventData& data) override { Call(onEnter, &data); }
  void OnPointerExit(engine::PointerEventData& data) override { Call(onExit, &data); }
  void OnPointerUp(engine::PointerEventData& data) override { Call(onUp, &data); }
  void OnSelect() override { Call(onSelect, nullptr); }
  void OnBeginDrag(engine::PointerEventData& data) override { Call(onBeginDrag, &data); }
  void OnDrag(engine::PointerEventData& data) override { Call(onDrag, &data); }
  void OnEndDrag(engine::PointerEventData& data) override { Call(onEndDrag, &data); }

 protected:
  void Update() override;

 private:
  void Call(const VoidDelegate& callback, engine::PointerEventData* data);
};
