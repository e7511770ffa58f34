/*
 * Turns a horizontal scroll into paging. BuildPages fills posList with one normalised scroll
 * position per child, and the rest works from that list: pageTo jumps to an entry at once, while
 * the end of a drag picks the nearest entry and leaves Update to glide there. isDrag and stopMove
 * keep Update idle during a drag and after the glide.
 */
#include "game/ui/NewvsUIsPagesViews.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

void NewvsUIsPagesViews::OnCreate() {
  scroll = gameObject().GetComponent<engine::ScrollRect>();
  BuildPages();
}

// A view set up in code gets its content after creation: it is laid out when it starts instead.
void NewvsUIsPagesViews::Start() {
  if (posList.empty()) BuildPages();
}

void NewvsUIsPagesViews::BuildPages() {
  engine::RectTransform* view = gameObject().rectTransform();
  engine::RectTransform* pages = content ? content->rectTransform() : nullptr;
  if (!view || !pages) return;
  const engine::Vec2 size = view->Size();
  const int count = content->ChildCount();
  pages->SetSize({size.x * static_cast<float>(count), size.y});
  const float travel = pages->Size().x - size.x;
  posList.clear();
  // A view 100 wide with three pages has content 300 wide and 200 of travel, giving positions 0,
  // 0.5 and 1. A single page leaves no travel, so 0 is stored instead of dividing by zero.
  for (int i = 0; i < count; ++i) posList.push_back(travel > 0 ? size.x * static_cast<float>(i) / travel : 0);
}

float NewvsUIsPagesViews::Position() const { return scroll ? scroll->HorizontalNormalizedPosition() : 0; }

void NewvsUIsPagesViews::SetPosition(float value) {
  if (scroll) scroll->SetHorizontalNormalizedPosition(value);
}

void NewvsUIsPagesViews::NotifyPage(int index) {
  currentPageIndex = index;
  if (OnPageChanged) OnPageChanged(index);
}

void NewvsUIsPagesViews::pageTo(int index) {
  if (index < 0 || index >= static_cast<int>(posList.size())) return;
  SetPosition(posList[static_cast<std::size_t>(index)]);
  NotifyPage(index);
}

// Records and reports the page without scrolling to it; pageTo does both.
void NewvsUIsPagesViews::SetPageIndex(int index) { NotifyPage(index); }

void NewvsUIsPagesViews::OnBeginDrag(engine::PointerEventData&) {
  isDrag = true;
  startDragHorizontal = Position();
}

int NewvsUIsPagesViews::NearestPage(const std::vector<float>& positions, float projected) {
  int nearest = -1;
  for (int i = 0; i < static_cast<int>(positions.size()); ++i) {
    const float distance = std::abs(positions[static_cast<std::size_t>(i)] - projected);
    if (nearest < 0 || distance < std::abs(positions[static_cast<std::size_t>(nearest)] - projected)) nearest = i;
  }
  return nearest;
}

void NewvsUIsPagesViews::OnEndDrag(engine::PointerEventData&) {
  const float position = Position();
  // With sensitivity 1, a drag from 0 to 0.2 projects to 0.4, which among 0, 0.5 and 1 selects
  // page 1.
  const float projected = std::clamp(position + (position - startDragHorizontal) * sensitivity, 0.0f, 1.0f);
  const int index = NearestPage(posList, projected);
  isDrag = false;
  if (index < 0) return;
  NotifyPage(index);
  targethorizontal = posList[static_cast<std::size_t>(index)];
  startTime = 0;
  stopMove = false;
}

void NewvsUIsPagesViews::Update() {
  if (isDrag || stopMove) return;
  startTime += engine::Time::DeltaTime();
  const float t = startTime * smooting;
  const float position = Position();
  // The step is a growing share of the distance still left, not of the whole way. At smooting 4
  // the share reaches 1 after 0.25 seconds, which lands on the target and ends the glide.
  SetPosition(position + std::clamp(t, 0.0f, 1.0f) * (targethorizontal - position));
  if (t >= 1) stopMove = true;
}
