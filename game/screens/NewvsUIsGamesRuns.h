#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/core/NewGamesRoundPage.h"
#include "game/screens/NewCardsHands.h"
#include "game/screens/NewvMergesBoards.h"
#include "game/ui/NewParentUIPage.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class NewvMergesItemControllers;
class NewvUIsAttentionsPulses;

// The page on which a game is played: the board, the hand, the score and best score, the level bar, the
// diamond balance and the tool buttons. The board's resolution and the hand live in two parts of the page
// (NewvMergesBoards, NewCardsHands); the page keeps the widgets, the counters, the tools and the end of
// a game.
//
// Every delayed step of a move (timers, animation ends) is bound to the board it was started for and kept
// in the list of the round's pending steps. Leaving the round (the start page hides this page, or a new
// board is built) runs the pending steps at once, in their order and without their animations or pages,
// so the round is saved where the move leads to; after that nothing of the old round acts.
class NewvsUIsGamesRuns : public NewParentUIPage, public NewGamesRoundPage {
 public:
  using Cell = std::shared_ptr<NewvMergesItemControllers>;
  using Action = std::function<void()>;

  static constexpr float HammerMoveTime = 0.3f;        // seconds of the hammer's flight to the cell
  static constexpr float HammerAniTime = 1.1f;         // seconds before the hammer leaves
  static constexpr float HammerMergeTime = 0.8f;       // seconds before the hammered cell goes
  static constexpr float RainbowTime = 1.4f;           // seconds the rainbow is shown
  static constexpr float RainbowEliminateTime = 1.0f;  // seconds before the rainbow removes its cells
  static constexpr float DiamondMoveTime = 0.5f;       // seconds of a collected diamond's flight
  static constexpr float EliminateTime = 0.3f;         // seconds after a rainbow removal before the fall
  static constexpr float UpdateLevelTimes = 0.5f;      // seconds the level bar takes to a new fill
  static constexpr float HammerAwayX = -700;           // local x the hammer leaves to

  NewvsUIsGamesRuns();

  std::string TemplatePathName() override { return "Prefabs/UI/UIGameRun"; }
  void OnCreate() override;
  void OnEnter() override;
  void OnTick() override;
  void Hide() override;
  void OnRelease() override;

  // Level texts and bar from the player's level and experience.
  void SetLevelInfo();
  // Runs the level bar to `_targetValue` (capped at 1) in UpdateLevelTimes.
  void SetUpdataLevel(float _targetValue);
  void UpdateScore();
  void UpdateLevel();
  void UpdateToken();

  // Builds the board and hand (restored or new) and starts the board's fall-in and first scan.
  void SetMergeAndCardInfo();
  // The hand filled to 5 cards and saved (fill button, revive).
  void SupplyCardFull();
  // The game is lost: records, then the revive offer or the Over state. Only for the round in play on
  // screen; a late call for a round that was left does nothing.
  void OpenRevive();
  // The round is in play on screen: its pages (revive, level up, best number, tutorial) may open.
  bool InRound() const override;
  // The pending steps are being run at once because the round is being left.
  bool Settling() const { return settling; }
  // The board's generation: the identity of the round shown, for pages that must act only for it.
  int Round() const { return boardGeneration; }
  // Leaves the round: its move is settled, then the board's generation moves on.
  void Suspend() override;
  void CountRoundOver(int score, int highestNumber) override;
  // A merge's score: the score counter, the experience and the level-up.
  void AddMergeScore(int score);

  // The tap handler of every cell: uses the armed tool.
  void MergeClick(const Cell& _merge);
  // Collects the cell's board diamond, if it carries one.
  void DetectionDiamond(const Cell& _merge);
  // Removes every cell holding `_number` (the rainbow), then the board falls and refills.
  void EliminateMergesBaseNumber(int _number);
  // The tool buttons' attention pulse: on while the hand holds fewer than 3 cards.
  void SetToolAttention();
  // Disarms the armed tool, if any, as a second press of its button does (nothing is charged). Escape and a
  // tap outside the board (on the mask) cancel this way.
  void CancelTool();

  // `action` (any arguments) bound to the current board: it does nothing once a new board was built or the
  // page was released.
  template <typename F>
  auto Guard(F action) const {
    return [weak = weak_from_this(), generation = boardGeneration, action = std::move(action)](auto&&... args) {
      const auto self = std::static_pointer_cast<const NewvsUIsGamesRuns>(weak.lock());
      if (self && self->boardGeneration == generation) action(std::forward<decltype(args)>(args)...);
    };
  }
  // Timers owned by the page (named: a newer one of the name replaces it) or by another object.
  void AfterNamed(const std::string& name, float seconds, Action action);
  void After(engine::GameObject* owner, float seconds, Action action);
  // `then` once the animation or tween that `start` begins calls back the action it is given. `seconds` is
  // about how long that takes; it orders the step among the others when they are run at once.
  void Await(float seconds, const std::function<void(Action)>& start, Action then);

  NewvMergesBoards& Boards() { return boards; }
  NewCardsHands& Hands() { return hands; }
  engine::RectTransform* MergeFrame() const;
  engine::GameObject* CardFrame() const { return cardFrame.Get(); }
  engine::GameObject* MergeEffectFrame() const { return mergeEffectFrame.Get(); }
  float LevelBarFill() const;

 private:
  template <typename T>
  T* Widget(const char* path) const;
  void BindButtons();
  void OnPause();
  void OnBuy();
  void OnFill();
  // With a full hand the fill button looks disabled; a press still shows the tip that says why.
  void ShowFillState();
  // Arms or disarms a tool; `armed` is its flag, `price` its cost, `name` how the mask's hint names it.
  void OnTool(bool& armed, int price, engine::Button* toolButton, const char* name);
  // Clears the flag, closes the mask and puts the button and the board back beneath it.
  void Disarm(bool& armed, engine::Button* toolButton);
  void Lift(engine::GameObject* object);
  void Unlift(engine::GameObject* object);
  // Pays for the armed tool: the diamonds go (the counter runs down), the tool is disarmed and the board
  // stays busy until the tool's move ends.
  void Spend(const char* analyticsEvent, int price, bool& armed, engine::Button* toolButton);
  void UseHammer(const Cell& cell);
  void UseRainbow(const Cell& cell);
  void FlyDiamond(const Cell& cell);
  void RecordBests();
  // Due time (scaled seconds) and order of scheduling of a pending step.
  using StepKey = std::pair<double, std::uint64_t>;
  // Lists `then` as a pending step and, unless the move is being settled, calls `start` with the action that
  // runs it.
  StepKey Schedule(float seconds, const std::function<void(Action)>& start, Action then);
  void RunStep(StepKey key);
  // Runs the pending steps at once, earliest first, until the move has come to rest.
  void Settle();

  NewvMergesBoards boards;
  NewCardsHands hands;
  int boardGeneration = 0;  // bumped by every new board; delayed steps of older boards do nothing
  std::map<StepKey, Action> pendingSteps;      // the steps of this board still to come
  std::map<std::string, StepKey> namedSteps;  // the pending step of each named timer
  std::uint64_t stepOrder = 0;
  bool settling = false;
  double settleClock = 0;  // due time of the step being settled

  engine::Handle<engine::Text> curLevelText;
  engine::Handle<engine::Text> nextLevelText;
  engine::Handle<engine::Image> levelBar;
  engine::Handle<engine::Text> maxScoreText;
  engine::Handle<engine::Text> curScoreText;
  engine::Handle<engine::Text> tokenText;
  engine::Handle<engine::Button> pauseBtn;
  engine::Handle<engine::Button> deleteBtn;
  engine::Handle<engine::Button> fillBtn;
  engine::Handle<engine::CanvasGroup> tokenGroup;  // the balance counter, faded out under the shop
  engine::Handle<engine::Button> tokenBtn;
  engine::Handle<engine::Button> hammerBtn;
  engine::Handle<NewvUIsAttentionsPulses> hammerAni;
  engine::Handle<engine::Button> rainbowBtn;
  engine::Handle<NewvUIsAttentionsPulses> rainbowAni;
  engine::Handle<engine::GameObject> diamondIcon;
  engine::Handle<engine::GameObject> mergeFrame;
  engine::Handle<engine::GameObject> cardFrame;
  engine::Handle<engine::GameObject> mergeEffectFrame;

  // Level bar animation.
  bool isUpdateLevel = false;
  float curValue = 0;
  float targetValue = 0;
  float increaseValue = 0;  // fill per second
};
