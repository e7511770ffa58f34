#pragma once
#include "engine/ui/ClickEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A control that calls its click listeners when it is clicked while interactable.
class Button : public Selectable, public IPointerClickHandler {
 public:
  ClickEvent& OnClick() { return onClick; }
  void OnPointerClick(PointerEventData& data) override;

 private:
  ClickEvent onClick;
};

}  // namespace engine
