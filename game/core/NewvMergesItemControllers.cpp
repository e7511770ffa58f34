/*
 * Drives one board cell: it binds to an object, keeps handles to its parts, and changes its
 * number, sprites and animations together. A raise by either MergeNumber first updates Number,
 * then the game's largest number, which may open the best-number page, and only then the visuals.
 * Callbacks given to buttons and animations hold the cell weakly. OnRelease undoes what was
 * attached to the object before the pool takes it.
 */
#include "game/core/NewvMergesItemControllers.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/NewDsUIsManagers.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPageKeys.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/core/NewGamesRoundPage.h"
#include "game/core/NewvMergesEffectControllers.h"
#include "game/core/NewvMergesRaycasts.h"
#include "game/ui/GameAudio.h"
#include "game/ui/NewParentUIPage.h"
#include "game/ui/NewvUIsAnimators.h"
#include "game/ui/NewvsUIsManagers.h"

using engine::GameObject;

namespace {
// Names the tap listener so that OnRelease can remove the same one SetButtonClick added.
constexpr const char* TapListenerKey = "NewvMergesItemControllers.Tap";
}

std::shared_ptr<NewvMergesItemControllers> NewvMergesItemControllers::Create(GameObject* object, int number,
                                                                             GameObject* effectParent) {
  auto cell = std::make_shared<NewvMergesItemControllers>();
  cell->Bind(object);
  cell->Setup(number, effectParent);
  return cell;
}

// Runs after make_shared rather than in a constructor, because weak_from_this gives an empty
// pointer until a shared_ptr owns the cell. Parts that are not found leave empty handles, which
// the other methods test before use.
void NewvMergesItemControllers::Setup(int number, GameObject* effectParent) {
  GameObject* object = CtrlObject();
  image = object->GetComponent<engine::Image>();
  GameObject* light = object->Find("HighLight");
  highLight = light ? light->GetComponent<engine::Image>() : nullptr;
  button = object->GetComponent<engine::Button>();
  animators = object->GetComponent<NewvUIsAnimators>();
  diamond = object->Find("Diamond");
  effectFrame = effectParent;
  Number = number;
  ShowNumberSprites();
  NewvMergesRaycasts* target = object->AddComponent<NewvMergesRaycasts>();
  target->mergeItem = weak_from_this();
  marker = target;
  if (GameObject* l = light) l->SetActive(false);
  SetDiamond(false);
  RunAnimation("Init", nullptr);
}

void NewvMergesItemControllers::ShowNumberSprites() {
  NewDsUIsManagers& sprites = NewDsUIsManagers::Instance();
  if (engine::Image* i = image.Get()) {
    i->SetSprite(sprites.BaseNameAndTypeGetSprite(NewDsUIsManagers::NumberIcon,
                                                  NewDsUIsManagers::NumberSpriteName(Number)));
  }
  if (engine::Image* h = highLight.Get()) {
    h->SetSprite(sprites.BaseNameAndTypeGetSprite(NewDsUIsManagers::NumberIcon,
                                                  NewDsUIsManagers::NumberHighlightSpriteName(Number)));
  }
}

void NewvMergesItemControllers::SetHighLight(bool on) {
  engine::Image* h = highLight.Get();
  // Switches the object only when its state differs, so repeated calls with the same value do
  // nothing.
  if (h && h->gameObject().ActiveSelf() != on) h->gameObject().SetActive(on);
}

bool NewvMergesItemControllers::HighLightOn() const {
  const engine::Image* h = highLight.Get();
  return h && h->gameObject().ActiveSelf();
}

void NewvMergesItemControllers::SetDiamond(bool on) {
  isDiamond = on;
  if (GameObject* d = diamond.Get()) d->SetActive(on);
}

void NewvMergesItemControllers::SetButtonClick(CellAction action) {
  engine::Button* b = button.Get();
  if (!b) return;
  b->OnClick().AddListener(TapListenerKey, [weak = weak_from_this(), action = std::move(action)] {
    if (auto self = weak.lock()) action(self);
  });
}

void NewvMergesItemControllers::RecordLargestNumber() {
  NewGamesManagers& game = NewGamesManagers::Instance();
  if (Number <= game.curMaxNumber) return;
  // Must be set before DetectionNewNumber, which reads the largest number from the game and not
  // from this cell.
  game.curMaxNumber = Number;  // stored with the round at its rest
  DetectionNewNumber();
}

void NewvMergesItemControllers::MergeNumber(const Action& action) {
  GameAudio::Play("Game_Synthesis");
  Number += 1;
  RecordLargestNumber();
  ShowNumberSprites();
  if (action) action();
}

void NewvMergesItemControllers::MergeNumber(int number, Action action) {
  GameAudio::Play("Game_Complement");
  Number += number;
  RecordLargestNumber();
  // A 2 that takes a -2 card ends at 0: it keeps its old sprite, plays no animation, and `action`
  // runs before this call returns. A 2 that takes a +1 goes on to the animations as a 3.
  if (Number <= 0) {
    if (action) action();
    return;
  }
  RunAnimation("Narrow", [weak = weak_from_this(), action = std::move(action)] {
    auto self = weak.lock();
    // The cell may be released while it shrinks; the remaining steps, `action` included, are then
    // skipped.
    if (!self || !self->CtrlObject()) return;
    // The sprites change between the two animations, so the old number is shown while shrinking
    // and the new one while growing.
    self->ShowNumberSprites();
    if (GameObject* frame = self->EffectFrame()) {
      auto effect = NewGamesEntitysManagers::Instance().CreateMergeEffect(frame, self->Number, self->Position());
      if (effect) effect->RunAnimation("Eliminate", nullptr);
    }
    self->RunAnimation("Expand", action);
  });
}

void NewvMergesItemControllers::DetectionNewNumber() {
  const NewGamesRoundPage* run = NewGamesRoundPage::Find();
  if (run && !run->InRound()) return;  // a move settled behind another page shows nothing
  const int reached = NewGamesManagers::Instance().curMaxNumber;
  // Two conditions must hold: the number beats MaxNumber and appears in NewNumberList. With
  // MaxNumber at 9, reaching 9 shows nothing, and reaching 10 opens the page only if 10 is listed.
  if (NewGamesDatas::MaxNumber >= reached) return;
  const auto& list = NewNumberList;
  if (std::find(list.begin(), list.end(), reached) == list.end()) return;
  NewvsUIsManagers::Instance().ShowPageByKey(NewGamesPageKeys::MaxNumber);
}

void NewvMergesItemControllers::RunAnimation(const std::string& name, Action action) {
  NewParentUIPage::RunAnimation(CtrlObject(), name, std::move(action));
}

void NewvMergesItemControllers::MergeRecovery() { NewGamesEntitysManagers::Instance().RecoveryEntity(shared_from_this()); }

void NewvMergesItemControllers::OnRelease() {
  GameObject* object = CtrlObject();
  if (!object) return;
  // Setup adds a new marker each time, so this one has to go before the object is pooled;
  // otherwise a reused object would carry two, the older pointing to a former cell.
  if (NewvMergesRaycasts* m = marker.Get()) object->RemoveComponentImmediate(m);
  marker = {};
  if (engine::Button* b = button.Get()) b->OnClick().RemoveListener(std::string_view(TapListenerKey));
  NewGamesPoolsManagers::RecoverMergeItem(object);
}

engine::Vec3 NewvMergesItemControllers::Position() const {
  // Without a transform the position falls back to a default vector instead of failing.
  const engine::Transform* t = CtrlTransform();
  return t ? t->Position() : engine::Vec3{};
}
