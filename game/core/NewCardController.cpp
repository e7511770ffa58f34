/*
 * Takes a hand card from creation through dragging to its drop on a cell. Create binds the scene
 * object and adds the drag component, and SetDrag then connects that component to the pointer
 * handlers. While the card moves, OnDrag keeps the accepted target in currMerge, and OnPointerUp
 * reads it to choose between flying back and dropping. The pause, finish and drag flags of
 * NewGamesManagers gate both handlers.
 */
#include "game/core/NewCardController.h"

#include <algorithm>

#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/core/NewDragsComs.h"
#include "game/core/NewDsUIsManagers.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPageKeys.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/core/NewvMergesRaycasts.h"
#include "game/ui/NewParentUIPage.h"
#include "game/ui/NewvUIsAnimators.h"
#include "game/ui/NewvsUIsManagers.h"

using engine::GameObject;

// The card must be owned by a shared_ptr, because SetDrag and Drop take weak and shared pointers
// to it. Bind comes before Setup, which uses the bound object without a null check.
std::shared_ptr<NewCardController> NewCardController::Create(GameObject* cardObj, int numVal) {
  auto card = std::make_shared<NewCardController>();
  card->Bind(cardObj);
  card->Setup(numVal);
  return card;
}

// to_string already writes the minus sign, so only positive values get a prefix: 2 gives "+2", -1
// gives "-1" and 0 stays "0".
std::string NewCardController::Label(int value) { return value <= 0 ? std::to_string(value) : "+" + std::to_string(value); }

void NewCardController::Setup(int numVal) {
  GameObject* object = CtrlObject();
  Number = numVal;
  cardImg = object->GetComponent<engine::Image>();
  anim = object->GetComponent<NewvUIsAnimators>();
  if (engine::Image* image = cardImg.Get()) {
    image->SetSprite(NewDsUIsManagers::Instance().BaseNameAndTypeGetSprite(NewDsUIsManagers::NumberIcon,
                                                                           "Num_" + Label(numVal)));
  }
  // Added anew for each card and taken off again in OnRelease, before the object goes back to the
  // pool.
  dragComp = object->AddComponent<NewDragsComs>();
  RunAnimation("Init", nullptr);
}

void NewCardController::SetDrag(MergeCallback mergeCb) {
  // The callbacks hold the card weakly, so the drag component does not keep it alive; an event
  // that arrives after the card is gone does nothing.
  const std::weak_ptr<NewCardController> weak = weak_from_this();
  auto forward = [weak](void (NewCardController::*handler)(engine::PointerEventData&)) {
    return [weak, handler](engine::PointerEventData& data) {
      if (auto self = weak.lock()) (self.get()->*handler)(data);
    };
  };
  SetDrag(std::move(mergeCb), forward(&NewCardController::OnDrag), forward(&NewCardController::OnPointerDown),
          forward(&NewCardController::OnPointerUp));
}

void NewCardController::SetDrag(MergeCallback mergeCb, PointerCallback dragCb, PointerCallback downCb,
                                PointerCallback upCb) {
  MergeAction = std::move(mergeCb);
  if (NewDragsComs* drags = dragComp.Get()) drags->SetEventDataAction(std::move(dragCb), std::move(downCb), std::move(upCb));
}

void NewCardController::RunAnimation(const std::string& animName, Action cb) {
  NewParentUIPage::RunAnimation(CtrlObject(), animName, std::move(cb));
}

// Destroy calls this while the object is still bound; a card whose object is already gone returns
// at once. Clearing MergeAction also frees whatever the handler captured.
void NewCardController::OnRelease() {
  GameObject* object = CtrlObject();
  if (!object) return;
  if (NewDragsComs* drags = dragComp.Get()) object->RemoveComponentImmediate(drags);
  dragComp = {};
  currMerge = {};
  MergeAction = nullptr;
  NewGamesPoolsManagers::RecoverCard(object);
}

NewvMergesRaycasts* NewCardController::GetRaycastLine(engine::Vec2 screenPos) {
  for (const engine::RaycastResult& hit : engine::EventSystem::RaycastAll(screenPos)) {
    GameObject* object = hit.gameObject.Get();
    if (!object) continue;
    // Hits without a drop target are passed over, so other graphics lying above a cell do not hide
    // it.
    if (auto* target = object->GetComponent<NewvMergesRaycasts>()) return target;
  }
  return nullptr;
}

bool NewCardController::Blocked() {
  const NewGamesManagers& game = NewGamesManagers::Instance();
  return game.isPause || game.isFinish || !game.isDrag;
}

void NewCardController::OnDrag(engine::PointerEventData& dragEvtData) {
  GameObject* object = CtrlObject();
  if (Blocked() || !object) return;
  engine::Canvas* canvas = engine::Canvas::Of(*object);
  if (!canvas) return;
  engine::Transform& pose = object->transform();
  pose.SetPosition(canvas->ScreenToWorld(dragEvtData.position));
  // The ray is cast from the card's new position, so this must follow the move.
  SetTarget(GetRaycastLine(canvas->WorldToScreen(pose.Position())));
}

void NewCardController::SetTarget(NewvMergesRaycasts* target) {
  if (target == currMerge.Get()) return;
  if (NewvMergesRaycasts* old = currMerge.Get()) {
    if (auto cell = old->Cell()) cell->SetHighLight(false);
  }
  // Cleared before the checks, so a refused target leaves currMerge null and a release there sends
  // the card back.
  currMerge = {};
  const auto cell = target ? target->Cell() : nullptr;
  if (!cell || !NewGamesManagers::Instance().DetectionCourse(target)) return;
  // A cell already at MaxNumber is refused whatever the card's value, even a negative one; one
  // below it passes.
  if (cell->Number >= NewGamesStaticsDatas::MaxNumber) return;
  currMerge = target;
  cell->SetHighLight(true);
}

void NewCardController::OnPointerDown(engine::PointerEventData&) {}

void NewCardController::OnPointerUp(engine::PointerEventData&) {
  GameObject* object = CtrlObject();
  if (Blocked() || !object) return;
  NewvMergesRaycasts* target = currMerge.Get();
  const auto cell = target ? target->Cell() : nullptr;
  if (!cell) {
    currMerge = {};
    engine::Tweens::LocalMove(object->transform(), FrontPosition, ReturnTimes);
    return;
  }
  Drop(cell);
}

// Hides the base class's Drop() inside this class, while Destroy still calls the base one. Setting
// isDrag to false makes Blocked stop further drags until it is set again.
void NewCardController::Drop(const std::shared_ptr<NewvMergesItemControllers>& cell) {
  NewGamesManagers& game = NewGamesManagers::Instance();
  if (game.isCourse) NewvsUIsManagers::Instance().ClosePageByKey(NewGamesPageKeys::Course);
  if (!game.isHaveDiamond) game.mergeStep += 1;
  game.isDrag = false;
  auto& hand = game.NewCardControllers;
  hand.erase(std::remove(hand.begin(), hand.end(), shared_from_this()), hand.end());
  cell->SetHighLight(false);
  currMerge = {};
  engine::Tweens::Move(CtrlObject()->transform(), cell->Position(), ReturnTimes);
  RunAnimation("Merge", [weak = weak_from_this()] {
    if (auto self = weak.lock()) NewGamesEntitysManagers::Instance().RecoveryEntity(self);
  });
  // Runs at once, without waiting for the flight or the animation. The local copy keeps the
  // handler alive if the call releases this card and so clears MergeAction.
  if (const MergeCallback handler = MergeAction) handler(cell);
}
