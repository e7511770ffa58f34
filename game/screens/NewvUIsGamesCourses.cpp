/*
 * Guides the player through two forced drops by raising the wanted cell and the front card above a
 * dimming overlay. OnCreate gives the overlay and both fingers their layers, OnEnter raises the
 * pieces of the current step, and Hide lowers them and advances the step. The step lives in
 * NewGamesManagers and both methods derive the column from it, so it must not change while the
 * overlay is open, or Hide would lower a different cell from the one raised.
 */
#include "game/screens/NewvUIsGamesCourses.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/core/NewCardController.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/screens/NewvUIsPagesWidgets.h"

using engine::GameObject;

NewvUIsGamesCourses::NewvUIsGamesCourses()
    : NewParentUIPage(NewvsUIsPagesTypes::Fixed, NewvsUIsPagesModes::NeedBack, NewvsUIsPagesColliders::None) {}

// Step 3, for example, gives -1, which makes OnEnter raise nothing and Hide leave the step as it
// is.
int NewvUIsGamesCourses::TargetColumn(int step) { return step == 1 ? 1 : step == 2 ? 2 : -1; }

void NewvUIsGamesCourses::OnCreate() {
  NewParentUIPage::OnCreate();
  engine::Transform* root = PageTransform();
  course01 = NewvUIsPagesWidgets::FindObject(root, "Image_Finger01");
  course02 = NewvUIsPagesWidgets::FindObject(root, "Image_Finger02");
  Lift(pageObject.Get(), OverlayOrder, true);
  // The fingers get no touch receiver, because they lie over the guided cell and would take the
  // touch meant for it.
  Lift(course01.Get(), FingerOrder, false);
  Lift(course02.Get(), FingerOrder, false);
}

void NewvUIsGamesCourses::OnEnter() {
  NewParentUIPage::OnEnter();
  // Both fingers go off first, since the page can be shown again for step 2 with the finger of
  // step 1 still active.
  if (GameObject* finger = course01.Get()) finger->SetActive(false);
  if (GameObject* finger = course02.Get()) finger->SetActive(false);
  const int step = NewGamesManagers::Instance().CourseStep;
  const int column = TargetColumn(step);
  if (column < 0) return;
  GameObject* finger = (step == 1 ? course01 : course02).Get();
  GameObject* cell = TargetCell(column);
  if (finger) finger->SetActive(true);
  PointAt(finger, cell);
  Lift(cell, LiftedOrder, true);
  Lift(FrontCard(), LiftedOrder, true);
}

void NewvUIsGamesCourses::Hide() {
  NewGamesManagers& game = NewGamesManagers::Instance();
  const int column = TargetColumn(game.CourseStep);
  if (column > 0) {
    Unlift(TargetCell(column));
    Unlift(FrontCard());
    // Only closing step 2 saves the finished mark; a player who leaves after step 1 has nothing
    // saved here.
    if (game.CourseStep == 2) {
      NewGamesPlayersPrefsManagers::Instance().SaveData(NewGamesPlayersPrefsManagers::GameCourse, 1);
    }
    // Closing takes step 1 to 2 and step 2 to 3. From 3 on there is no target column, so further
    // closes do not advance it.
    game.CourseStep += 1;
  }
  NewParentUIPage::Hide();
}

GameObject* NewvUIsGamesCourses::TargetCell(int column) {
  const auto& board = NewGamesManagers::Instance().NewvMergesItemControllerss;
  if (column >= static_cast<int>(board.size()) || TargetLine >= static_cast<int>(board[column].size())) return nullptr;
  const auto& cell = board[column][TargetLine];
  return cell ? cell->CtrlObject() : nullptr;
}

GameObject* NewvUIsGamesCourses::FrontCard() {
  const auto& hand = NewGamesManagers::Instance().NewCardControllers;
  return hand.empty() || !hand.front() ? nullptr : hand.front()->CtrlObject();
}

namespace {

// A component of the object that is not on its way out (a removal takes effect at the end of the frame).
template <typename T>
T* Live(GameObject& object) {
  for (T* each : object.GetComponents<T>()) {
    if (!each->IsDestroyed()) return each;
  }
  return nullptr;
}

}  // namespace

void NewvUIsGamesCourses::Lift(GameObject* object, int order, bool touchable) {
  if (!object) return;
  // A canvas removed earlier in the same frame is still listed. Reusing it would lose the layer at
  // the end of the frame, so a new one is added instead.
  engine::Canvas* canvas = Live<engine::Canvas>(*object);
  if (!canvas) canvas = object->AddComponent<engine::Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(order);
  if (touchable && !Live<engine::GraphicRaycaster>(*object)) object->AddComponent<engine::GraphicRaycaster>();
}

void NewvUIsGamesCourses::Unlift(GameObject* object) {
  if (!object) return;
  if (auto* receiver = Live<engine::GraphicRaycaster>(*object)) object->RemoveComponent(receiver);
  if (auto* canvas = Live<engine::Canvas>(*object)) object->RemoveComponent(canvas);
}

// The finger object sits on the guided cell; its image is placed inside it by the template, so the
// fingertip rests on the cell whatever the board's layout.
void NewvUIsGamesCourses::PointAt(GameObject* finger, GameObject* cell) {
  if (finger && cell) finger->transform().SetPosition(cell->transform().Position());
}
