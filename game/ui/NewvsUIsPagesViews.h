#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class GameObject;
class ScrollRect;
}  // namespace engine

// Paged horizontal scroll view: the content holds one view-sized page per child; a drag that ends snaps
// smoothly to the page nearest to where the drag was heading.
class NewvsUIsPagesViews : public engine::Component, public engine::IBeginDragHandler, public engine::IEndDragHandler {
 public:
  engine::Handle<engine::GameObject> content;  // the pages' parent
  float sensitivity = 0;                        // how far the drag's momentum projects the end position
  float smooting = 4;                           // snapping speed: 1 / seconds

  std::vector<float> posList;  // normalised scroll position of each page
  int currentPageIndex = -1;
  float targethorizontal = 0;
  bool isDrag = false;
  bool stopMove = true;
  float startTime = 0;  // seconds since the snap began
  float startDragHorizontal = 0;
  std::function<void(int)> OnPageChanged;

  void pageTo(int index);
  void SetPageIndex(int index);
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

  // Index of the position nearest to `projected`, the first of equals; -1 for no positions.
  static int NearestPage(const std::vector<float>& positions, float projected);

 protected:
  void OnCreate() override;
  void Start() override;
  void Update() override;

 private:
  // Sizes the content to one view per page and records each page's scroll position.
  void BuildPages();
  float Position() const;
  void SetPosition(float value);
  void NotifyPage(int index);

  engine::Handle<engine::ScrollRect> scroll;
};
