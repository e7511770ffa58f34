#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "game/core/NewvMergesBoardsRules.h"
#include "game/core/NewvMergesStepsDatas.h"

class NewvsUIsGamesRuns;
class NewCardsHands;
class NewvMergesItemControllers;

// The board part of the game page: dealing, restoring and dropping in the board, and resolving it after
// every change: removals, merges along the search tree, compaction and refill, and the scan that follows,
// until the board rests. The cells are those of NewGamesManagers.
class NewvMergesBoards {
 public:
  using Cell = std::shared_ptr<NewvMergesItemControllers>;
  using Action = std::function<void()>;

  static constexpr float MergeItemDropTimes = 0.3f;        // seconds of the whole board's fall
  static constexpr float SurplusDropTimes = 0.3f;          // seconds of a fall into a gap
  static constexpr float MergeDropColumnInterval = 0.025f;  // seconds of stagger per column
  static constexpr float MergeDropLineInterval = 0.025f;    // seconds of stagger per line
  static constexpr float InitDetectionTime = 0.5f;         // seconds from the fall-in to the first scan
  static constexpr float MergeFinishDelay = 0.1f;          // seconds after the last collapse step

  NewvMergesBoards(NewvsUIsGamesRuns& page, NewCardsHands& hand) : page(page), hand(hand) {}

  void CreateInitMergeItems();
  void CreateCourseMergeItems();
  // The saved board and its diamonds; false (nothing built) when the saved board is not five columns of
  // five numbers of at least 1.
  bool CreateMergeItemsBaseInfo();

  void MergeItemsDrop();
  // Scans top line first, left first; false when no group was found (the board rests).
  bool GetMergeItemsBaseStart();
  // The group test on one cell: removes it when it reached 0 or less, merges its group of 3 or more.
  bool GetMergeItemsBaseTarget(int _column, int _line);
  void MergeAnimation(const Cell& start);
  void EliminateMerge(const Cell& _merge);
  void SurplusMergeItemsDrop();
  void SupplyMergeItem();
  // After a scan found nothing: the tutorial check, then SaveOrLose.
  void AtRest();
  // The board rests: with an empty hand the game is lost, else the round is saved as shown (board, hand,
  // diamonds, score) and the player may move again.
  void SaveOrLose();
  // The tutorial overlay for the next guided drop, or the end of the tutorial.
  void CourseCheck();

  // Resting and spawn places in the board frame (line 0 at the bottom; k-th place above the frame).
  engine::Vec3 RestingPosition(int column, int line) const;
  engine::Vec3 SpawnPosition(int column, int k) const;
  // The board frame's corner reference: x of column 0 and the y of the first place above the frame.
  engine::Vec2 MergeFrameLeftTop() const;
  // The numbers of the board, column by column from line 0 up.
  static NewvMergesBoardsRules::Columns Numbers();

  std::vector<Cell> detectionMergeList;                  // the group being built, the start cell first
  std::vector<NewvMergesStepsDatas> mergetStepDataList;  // one record per cell of the group but the start
  int stepCount = 0;                                     // the deepest step of the group

 private:
  engine::Vec2 FrameSize() const;
  Cell CreateCellAt(int column, int line, int number, engine::Vec3 local);
  static void RemoveFromColumn(const Cell& cell);
  void FinishMerge(const Cell& start);
  void FlyStar(const Cell& start);
  void FallTo(const Cell& cell, int line, float delay);

  NewvsUIsGamesRuns& page;
  NewCardsHands& hand;  // the hand a finished merge supplies
};
