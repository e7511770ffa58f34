#include "game/core/NewDragsComs.h"

#include <utility>

void NewDragsComs::SetEventDataAction(Callback drag, Callback down, Callback up) {
  OnDragCallback = std::move(drag);
  OnPointerDownCallback = std::move(down);
  OnPointerUpCallback = std::move(up);
}

void NewDragsComs::OnDrag(engine::PointerEventData& data) {
  if (const Callback call = OnDragCallback) call(data);  // a copy: the callback may replace itself
}

void NewDragsComs::OnPointerDown(engine::PointerEventData& data) {
  if (const Callback call = OnPointerDownCallback) call(data);  // a copy: the callback may replace itself
}

void NewDragsComs::OnPointerUp(engine::PointerEventData& data) {
  if (const Callback call = OnPointerUpCallback) call(data);  // a copy: the callback may replace itself
}
