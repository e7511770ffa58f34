#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "game/ui/NewParentUIPage.h"

namespace engine {
class GameObject;
}

// The tutorial overlay: dims the game page and takes its touches, points a finger at the guided cell and
// lifts that cell and the front card above the dimming, so only they can be touched. The game shows it at
// every rest of the board while the tutorial step is below 3 and closes it when the guided drop is made;
// closing advances the step, and the second close marks the tutorial as done.
class NewvUIsGamesCourses : public NewParentUIPage {
 public:
  static constexpr int OverlayOrder = 1;  // drawing order of the overlay itself
  static constexpr int LiftedOrder = 2;   // the guided cell and the front card
  static constexpr int FingerOrder = 3;   // the fingers, above everything lifted
  static constexpr int TargetLine = 2;    // line of both guided cells

  NewvUIsGamesCourses();

  std::string TemplatePathName() override { return "Prefabs/UI/UIGameCourse"; }
  void OnCreate() override;
  void OnEnter() override;
  void Hide() override;

  // Column of the guided cell of a step: 1, then 2; -1 for any other step.
  static int TargetColumn(int step);

  engine::Handle<engine::GameObject> course01;
  engine::Handle<engine::GameObject> course02;

 private:
  // The guided cell of the current step and the front card; null when the board or the hand lacks them.
  static engine::GameObject* TargetCell(int column);
  static engine::GameObject* FrontCard();
  // Own drawing layer of `order`, with a touch receiver when `touchable`.
  static void Lift(engine::GameObject* object, int order, bool touchable);
  // Touch receiver first, then the drawing layer.
  static void Unlift(engine::GameObject* object);
  void PointAt(engine::GameObject* finger, engine::GameObject* cell);
};
