#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/core/NewBaseController.h"

namespace engine {
class Image;
struct PointerEventData;
}  // namespace engine
class NewDragsComs;
class NewvMergesItemControllers;
class NewvMergesRaycasts;
class NewvUIsAnimators;

// A hand card (+1, -1, +2 or -2). The front card follows the pointer while dragged, highlights the cell it
// is over and, released over an accepted cell, flies onto it and hands the cell to its drop handler.
class NewCardController : public NewBaseController, public std::enable_shared_from_this<NewCardController> {
 public:
  using Action = std::function<void()>;
  using MergeCallback = std::function<void(const std::shared_ptr<NewvMergesItemControllers>&)>;
  using PointerCallback = std::function<void(engine::PointerEventData&)>;

  static constexpr float ReturnTimes = 0.3f;  // seconds back to the front place, or onto the cell
  static constexpr engine::Vec3 FrontPosition{0, 46, 0};

  static std::shared_ptr<NewCardController> Create(engine::GameObject* cardObj, int numVal);

  // "+1", "+2", "-1", "-2": the label of a card value, also its sprite's suffix.
  static std::string Label(int value);
  // The first drop target under a screen point (pixels, origin bottom-left), or null.
  static NewvMergesRaycasts* GetRaycastLine(engine::Vec2 screenPos);

  int Number = 0;
  MergeCallback MergeAction;

  // Installs the drop handler and makes the card draggable.
  void SetDrag(MergeCallback mergeCb);
  void SetDrag(MergeCallback mergeCb, PointerCallback dragCb, PointerCallback downCb, PointerCallback upCb);
  void RunAnimation(const std::string& animName, Action cb);
  void OnRelease() override;

  void OnDrag(engine::PointerEventData& dragEvtData);
  void OnPointerDown(engine::PointerEventData& clickEvtData);
  void OnPointerUp(engine::PointerEventData& releaseEvtData);

 private:
  void Setup(int numVal);
  static bool Blocked();
  void SetTarget(NewvMergesRaycasts* target);
  void Drop(const std::shared_ptr<NewvMergesItemControllers>& cell);

  engine::Handle<engine::Image> cardImg;
  engine::Handle<NewvUIsAnimators> anim;
  engine::Handle<NewDragsComs> dragComp;
  engine::Handle<NewvMergesRaycasts> currMerge;  // the drop target under the card during a drag
};
