/*
 * Runs the hand as a list shared through the game manager, where a card's index decides its place
 * and index 0 is the card that gets the drop handler. A drop is recorded, applied to the cell and,
 * once the merge reports done, followed by closing up the hand and resolving the board. A merge's
 * card arrives in two steps: SupplyCard appends it and hides it, and CardAppear later finds it by
 * its inactive object.
 */
#include "game/screens/NewCardsHands.h"

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/core/NewCardController.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/RoundRecorder.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/screens/NewvsUIsGamesRuns.h"
#include "game/ui/GameAudio.h"

using engine::Vec3;
using Statics = NewGamesStaticsDatas;

namespace {

NewGamesManagers& Game() { return NewGamesManagers::Instance(); }

// The front place is raised by 46 and stands 166 from its neighbour; the others are 121 apart,
// running left.
constexpr std::array<Vec3, Statics::CardCount> HandPlaces{
    Vec3{0, 46, 0}, Vec3{-166, 0, 0}, Vec3{-287, 0, 0}, Vec3{-408, 0, 0}, Vec3{-529, 0, 0}};

bool IsCardValue(int value) {
  return value == Statics::CardNumber01 || value == Statics::CardNumber02 || value == Statics::CardNumber03 ||
         value == Statics::CardNumber04;
}

// Gives the hand's size when the card is no longer in it, which CardAppear tests for.
int IndexOf(const NewCardsHands::Card& card) {
  const auto& hand = Game().NewCardControllers;
  return static_cast<int>(std::find(hand.begin(), hand.end(), card) - hand.begin());
}

}  // namespace

// Out-of-range indices are clamped: -1 gives the front place and 7 gives the last.
Vec3 NewCardsHands::DragCardPosition(int index) {
  return HandPlaces[static_cast<std::size_t>(std::clamp(index, 0, Statics::CardCount - 1))];
}

void NewCardsHands::AddCard(int value, bool courseCheck) {
  auto& hand = Game().NewCardControllers;
  // Taken before the push, so the first card put into an empty hand gets index 0 and becomes the
  // front.
  const int index = static_cast<int>(hand.size());
  Card card = NewGamesEntitysManagers::Instance().CreateCard(page.CardFrame(), value);
  if (!card) return;
  card->SetLocalPosition(DragCardPosition(index));
  hand.push_back(card);
  if (index == 0) MakeFront(card, courseCheck, false);
}

void NewCardsHands::MakeFront(const Card& card, bool courseCheck, bool animate) {
  engine::Transform* pose = card->CtrlTransform();
  if (!pose) return;
  const Vec3 big{FrontScale, FrontScale, 1};
  if (animate) {
    engine::Tweens::Scale(*pose, big, CardMoveTimes);
  } else {
    pose->SetLocalScale(big);
  }
  const int value = card->Number;
  // The value is copied into the handler, so the drop does not have to read it from the card
  // again.
  card->SetDrag(page.Guard([this, value, courseCheck](const Cell& cell) { OnDrop(cell, value, courseCheck); }));
}

void NewCardsHands::CreateCard() {
  if (static_cast<int>(Game().NewCardControllers.size()) >= Statics::CardCount) return;
  AddCard(Game().GetCardNumber(), false);
}

void NewCardsHands::CreateCourseCards() {
  for (const int value : Statics::CourseCards) AddCard(value, true);
}

bool NewCardsHands::CreateCardsBaseInfo() {
  const auto saved = NewGamesPlayersPrefsManagers::Instance().GetCardNumberInfo();
  // An empty saved hand passes both tests and returns true with no cards built.
  if (saved.size() > static_cast<std::size_t>(Statics::CardCount) || !std::all_of(saved.begin(), saved.end(), IsCardValue)) {
    engine::Log::Warning("The saved hand holds values that are no cards; a new hand is dealt");
    return false;
  }
  for (const int value : saved) AddCard(value, false);
  return true;
}

void NewCardsHands::SupplyCard() {
  auto& hand = Game().NewCardControllers;
  // Tested before GetCardNumber, so a full hand draws no number.
  if (static_cast<int>(hand.size()) >= Statics::CardCount) return;
  Card card = NewGamesEntitysManagers::Instance().CreateCard(page.CardFrame(), Game().GetCardNumber());
  if (!card) return;
  // Waits at the last place whatever its index: as third card it has index 2 but stays at place 4
  // until CardAppear moves it.
  card->SetLocalPosition(DragCardPosition(Statics::CardCount - 1));
  hand.push_back(card);
  page.Await(0, [card](const Action& done) { card->RunAnimation("AppearInit", done); }, [card] {
    if (engine::GameObject* object = card->CtrlObject()) object->SetActive(false);
  });
}

void NewCardsHands::CardAppear() {
  const auto& hand = Game().NewCardControllers;
  const auto hidden = std::find_if(hand.begin(), hand.end(), [](const Card& card) {
    return card->CtrlObject() && !card->CtrlObject()->ActiveSelf();
  });
  if (hidden == hand.end()) return;
  // Keeps the card itself, since the iterator may be invalid by the time the animation ends.
  const Card card = *hidden;
  card->CtrlObject()->SetActive(true);
  page.Await(0, [card](const Action& done) { card->RunAnimation("Appear", done); }, [this, card] {
    engine::Transform* pose = card->CtrlTransform();
    // Looked up again because the hand may have changed during the animation; a card that went
    // from index 3 to 2 moves to place 2.
    const int index = IndexOf(card);
    if (!pose || index >= static_cast<int>(Game().NewCardControllers.size())) return;
    engine::Tweens::LocalMove(*pose, DragCardPosition(index), CardMoveTimes);
    if (index == 0) MakeFront(card, false, true);
  });
}

void NewCardsHands::SurplusCardReplace() {
  const auto hand = Game().NewCardControllers;
  for (std::size_t i = 0; i < hand.size(); ++i) {
    engine::GameObject* object = hand[i]->CtrlObject();
    // Stops at the first hidden card, which CardAppear will move to its place.
    if (!object || !object->ActiveSelf()) return;
    engine::Tweens::LocalMove(object->transform(), DragCardPosition(static_cast<int>(i)), CardMoveTimes);
    // Passing true is harmless in ordinary rounds, because AfterDrop also asks for isCourse.
    if (i == 0) MakeFront(hand[i], true, true);
  }
}

void NewCardsHands::SupplyCardFull() {
  GameAudio::Play("Game_+1Box");
  auto& hand = Game().NewCardControllers;
  while (static_cast<int>(hand.size()) < Statics::CardCount) {
    const std::size_t before = hand.size();
    CreateCard();
    // Without this a card that cannot be created would keep the loop running forever.
    if (hand.size() == before) break;  // no card could be made
  }
  // A revive refills the hand of a lost round whose board was not saved at the loss: both go together.
  Game().SaveRound();
  page.SetToolAttention();
}

void NewCardsHands::OnDrop(const Cell& cell, int value, bool courseCheck) {
  // Comes before the merge, because the record's check must show the cell's number as it was
  // before this drop.
  RoundRecorder::Add(RoundRecord::Kind::Drop, cell->ColumnIndex, cell->LineIndex, value);
  page.DetectionDiamond(cell);
  page.Await(0, [cell, value](const Action& done) { cell->MergeNumber(value, done); },
             [this, cell, courseCheck] { AfterDrop(cell, courseCheck); });
}

void NewCardsHands::AfterDrop(const Cell& cell, bool courseCheck) {
  page.SetToolAttention();
  SurplusCardReplace();
  // When the cell was removed or its group merged, the board is still resolving, so the tutorial
  // check and the save or loss must not run yet.
  if (board.GetMergeItemsBaseTarget(cell->ColumnIndex, cell->LineIndex)) return;
  if (courseCheck && Game().isCourse) board.CourseCheck();
  board.SaveOrLose();
}
