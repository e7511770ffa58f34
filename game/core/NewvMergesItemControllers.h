#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/core/NewBaseController.h"

namespace engine {
class Button;
class Image;
}  // namespace engine
class NewvMergesRaycasts;
class NewvUIsAnimators;

// A board cell: its number with the number's sprite, a highlight shown under a dragged card, a diamond
// marker, a tap button and named animations ("Init", "Narrow", "Expand", "Eliminate").
class NewvMergesItemControllers : public NewBaseController,
                                  public std::enable_shared_from_this<NewvMergesItemControllers> {
 public:
  using Action = std::function<void()>;
  using CellAction = std::function<void(const std::shared_ptr<NewvMergesItemControllers>&)>;

  static constexpr engine::Vec2 size{238, 238};  // cell pitch in board units, both axes

  // Takes the object's parts, shows `number`, marks the object as a drop target and plays "Init".
  // `effectParent` is the layer where the cell's effects appear.
  static std::shared_ptr<NewvMergesItemControllers> Create(engine::GameObject* object, int number,
                                                           engine::GameObject* effectParent);

  int ColumnIndex = 0;
  int LineIndex = 0;
  bool isDiamond = false;
  int Number = 0;  // 1 or more on a live cell; 0 or less marks it for removal
  CellAction detectionAction;  // stored by SetMergeDetection, not invoked by the game

  void SetHighLight(bool on);
  bool HighLightOn() const;
  void SetDiamond(bool on);
  void SetButtonClick(CellAction action);
  void SetMergeDetection(CellAction action) { detectionAction = std::move(action); }
  // The merge raise: one more, with the new sprites at once.
  void MergeNumber(const Action& action);
  // The card raise: adds `number`; a cell still alive shrinks, takes the new sprites with a merge effect
  // and grows back before `action`; a cell brought to 0 or less runs `action` at once.
  void MergeNumber(int number, Action action);
  // The best-number pop-up, when the game's largest number is a new best on its list.
  void DetectionNewNumber();
  void RunAnimation(const std::string& name, Action action);
  // Hands the cell back to the entity manager.
  void MergeRecovery();
  void OnRelease() override;

  engine::Vec3 Position() const;  // world
  engine::GameObject* EffectFrame() const { return effectFrame.Get(); }

 private:
  void Setup(int number, engine::GameObject* effectParent);
  void ShowNumberSprites();
  // Raises the game's largest number to the cell's number when it is higher.
  void RecordLargestNumber();

  engine::Handle<engine::Image> image;
  engine::Handle<engine::Image> highLight;
  engine::Handle<engine::Button> button;
  engine::Handle<NewvUIsAnimators> animators;
  engine::Handle<engine::GameObject> diamond;
  engine::Handle<engine::GameObject> effectFrame;
  engine::Handle<NewvMergesRaycasts> marker;
};
