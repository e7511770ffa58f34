/*
 * Runs the board of a round as a repeating cycle. A scan picks a cell, its group merges or the
 * used-up cell is removed, the columns close up, new cells drop in, and a timer starts the next
 * scan. When a scan finds nothing, AtRest saves the round or opens the revive offer. The cells
 * live in the game manager's column lists, index 0 at the bottom, and their LineIndex is brought
 * back in step when a short column closes up. The page supplies the timers and awaits that link
 * the steps.
 */
#include "game/core/NewvMergesBoards.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/core/NewvMergesScoreControllers.h"
#include "game/core/NewvMergesEffectControllers.h"
#include "game/core/NewvMergesStarsControllers.h"
#include "game/core/NewvsUIsGamesRuns.h"
#include "game/screens/NewvUIsGamesCourses.h"
#include "game/screens/NewvsUIsGamesTipss.h"
#include "game/ui/NewvsUIsManagers.h"

using engine::Vec2;
using engine::Vec3;
using Rules = NewvMergesBoardsRules;
using Statics = NewGamesStaticsDatas;

namespace {

constexpr float Pitch = 238;  // cell pitch, board units

NewGamesManagers& Game() { return NewGamesManagers::Instance(); }

}  // namespace

// Without a frame the size is that of 5 by 5 cells, 1190 by 1190 units, so positions can still be
// worked out.
Vec2 NewvMergesBoards::FrameSize() const {
  const engine::RectTransform* frame = page.MergeFrame();
  return frame ? frame->Size() : Vec2{Pitch * Statics::MergeColumn, Pitch * Statics::MergeLine};
}

Vec2 NewvMergesBoards::MergeFrameLeftTop() const {
  const Vec2 size = FrameSize();
  return {(Pitch - size.x) / 2, (size.y + Pitch) / 2};
}

Vec3 NewvMergesBoards::RestingPosition(int column, int line) const {
  const Vec2 size = FrameSize();
  return {(Pitch - size.x) / 2 + Pitch * static_cast<float>(column), (Pitch - size.y) / 2 + Pitch * static_cast<float>(line), 0};
}

// `k` counts rows above the frame, not board lines: in a 1190 square, k 0 gives y 714 and k 1
// gives 952, so cells made together start stacked instead of overlapping.
Vec3 NewvMergesBoards::SpawnPosition(int column, int k) const {
  const Vec2 corner = MergeFrameLeftTop();
  return {corner.x + Pitch * static_cast<float>(column), corner.y + Pitch * static_cast<float>(k), 0};
}

// Keeps the board's column and line order, so a place that the rules find in these numbers indexes
// straight back to its cell.
Rules::Columns NewvMergesBoards::Numbers() {
  Rules::Columns numbers;
  for (const auto& column : Game().NewvMergesItemControllerss) {
    auto& values = numbers.emplace_back();
    for (const auto& cell : column) values.push_back(cell->Number);
  }
  return numbers;
}

NewvMergesBoards::Cell NewvMergesBoards::CreateCellAt(int column, int line, int number, Vec3 local) {
  Cell cell = NewGamesEntitysManagers::Instance().CreateMergeItem(page.MergeFrame() ? &page.MergeFrame()->gameObject() : nullptr,
                                                                  number, page.MergeEffectFrame());
  // A failed creation adds nothing, so no null cell enters the columns here; Numbers reads each
  // cell without a test.
  if (!cell) return nullptr;
  cell->SetLocalPosition(local);
  cell->ColumnIndex = column;
  cell->LineIndex = line;
  NewvsUIsGamesRuns* owner = &page;
  cell->SetButtonClick(page.Guard([owner](const Cell& tapped) { owner->MergeClick(tapped); }));
  auto& board = Game().NewvMergesItemControllerss;
  if (static_cast<int>(board.size()) <= column) board.resize(static_cast<std::size_t>(column) + 1);
  // The cell goes to the end of its column whatever `line` says, so a caller has to fill a column
  // from the bottom up.
  board[static_cast<std::size_t>(column)].push_back(cell);
  return cell;
}

void NewvMergesBoards::CreateInitMergeItems() {
  Game().NewvMergesItemControllerss.assign(Statics::MergeColumn, {});
  const Rules::Columns numbers = Rules::Deal(Game().roundRandom);
  for (int c = 0; c < Statics::MergeColumn; ++c) {
    for (int l = 0; l < Statics::MergeLine; ++l) {
      CreateCellAt(c, l, numbers[static_cast<std::size_t>(c)][static_cast<std::size_t>(l)], SpawnPosition(c, l));
    }
  }
}

// Deals the fixed tutorial numbers, without a draw from the round's random source.
void NewvMergesBoards::CreateCourseMergeItems() {
  Game().NewvMergesItemControllerss.assign(Statics::MergeColumn, {});
  for (int c = 0; c < Statics::MergeColumn; ++c) {
    for (int l = 0; l < Statics::MergeLine; ++l) {
      CreateCellAt(c, l, Statics::CourseNumbers[static_cast<std::size_t>(c)][static_cast<std::size_t>(l)],
                   SpawnPosition(c, l));
    }
  }
}

// Rebuilds the stored board and its diamonds. On false the current board has not been touched, and
// the caller still needs to deal one.
bool NewvMergesBoards::CreateMergeItemsBaseInfo() {
  using Prefs = NewGamesPlayersPrefsManagers;
  const auto saved = Prefs::Instance().GetMergeNumberInfo();
  // One column of four, or a single number below 1, rejects the whole board; the loops below index
  // all 25 places without further checks.
  const bool whole = saved.size() == static_cast<std::size_t>(Statics::MergeColumn) &&
                     std::all_of(saved.begin(), saved.end(), [](const std::vector<int>& column) {
                       return column.size() == static_cast<std::size_t>(Statics::MergeLine) &&
                              std::all_of(column.begin(), column.end(), [](int n) { return n >= 1; });
                     });
  if (!whole) {
    engine::Log::Warning("The saved board is not five columns of five numbers; a new board is dealt");
    return false;
  }
  Game().NewvMergesItemControllerss.assign(Statics::MergeColumn, {});
  for (int c = 0; c < Statics::MergeColumn; ++c) {
    for (int l = 0; l < Statics::MergeLine; ++l) {
      CreateCellAt(c, l, saved[static_cast<std::size_t>(c)][static_cast<std::size_t>(l)], SpawnPosition(c, l));
    }
  }
  const auto& board = Game().NewvMergesItemControllerss;
  for (const NewDiamondsMergeDatas& place : Prefs::Instance().GetNewDiamondsMergeDatas()) {
    const Cell* cell = nullptr;
    // A diamond marker that points off the board, such as column 5 of five, leaves `cell` null and
    // is skipped.
    if (place.ColumnIndex >= 0 && place.ColumnIndex < static_cast<int>(board.size())) {
      const auto& column = board[static_cast<std::size_t>(place.ColumnIndex)];
      if (place.LineIndex >= 0 && place.LineIndex < static_cast<int>(column.size())) {
        cell = &column[static_cast<std::size_t>(place.LineIndex)];
      }
    }
    if (cell && *cell) (*cell)->SetDiamond(true);
  }
  return true;
}

// Tweens the height only; x and z stay as they are. The drop takes the same time from any height,
// so a group of cells has landed after its largest delay plus SurplusDropTimes.
void NewvMergesBoards::FallTo(const Cell& cell, int line, float delay) {
  engine::Transform* pose = cell->CtrlTransform();
  if (!pose) return;
  const Vec3 rest = RestingPosition(cell->ColumnIndex, line);
  const Vec3 from = pose->LocalPosition();
  engine::Tweens::LocalMove(*pose, {from.x, rest.y, from.z}, SurplusDropTimes)->SetDelay(delay);
}

void NewvMergesBoards::MergeItemsDrop() {
  const auto& board = Game().NewvMergesItemControllerss;
  for (std::size_t c = 0; c < board.size(); ++c) {
    for (std::size_t l = 0; l < board[c].size(); ++l) {
      FallTo(board[c][l], static_cast<int>(l),
             MergeDropColumnInterval * static_cast<float>(c) + MergeDropLineInterval * static_cast<float>(l));
    }
  }
  // The first scan runs on its own fixed time, not on the delays above, so a change to the drop
  // intervals has to be checked against InitDetectionTime.
  page.AfterNamed("InitDetectionTime", InitDetectionTime, [this] {
    if (!GetMergeItemsBaseStart()) AtRest();
  });
}

// Scans from the top line down, left to right, and stops at the first cell that sets something
// off. One call therefore starts at most one merge or removal; the next comes from the scan after
// the refill.
bool NewvMergesBoards::GetMergeItemsBaseStart() {
  for (int l = Statics::MergeLine - 1; l >= 0; --l) {
    for (int c = 0; c < Statics::MergeColumn; ++c) {
      if (GetMergeItemsBaseTarget(c, l)) return true;
    }
  }
  return false;
}

// Tries one cell as the centre of a merge. The two lists and stepCount describe only the latest
// cell tried, and they are overwritten even when the answer is false.
bool NewvMergesBoards::GetMergeItemsBaseTarget(int _column, int _line) {
  detectionMergeList.clear();
  mergetStepDataList.clear();
  stepCount = 0;
  const auto& board = Game().NewvMergesItemControllerss;
  auto cellAt = [&board](Rules::Place p) -> Cell {
    if (p.column < 0 || p.column >= static_cast<int>(board.size())) return nullptr;
    const auto& column = board[static_cast<std::size_t>(p.column)];
    return p.line >= 0 && p.line < static_cast<int>(column.size()) ? column[static_cast<std::size_t>(p.line)] : nullptr;
  };
  const Cell start = cellAt({_column, _line});
  if (!start) return false;
  detectionMergeList.push_back(start);
  // A number of 0 or below is used up: the cell goes alone, without a group search or a score.
  if (start->Number <= 0) {
    EliminateMerge(start);
    return true;
  }
  const Rules::Group group = Rules::FindGroup(Numbers(), _column, _line);
  for (const Rules::Step& step : group.steps) {
    detectionMergeList.push_back(cellAt(step.merge));
    mergetStepDataList.emplace_back(step.StepNumber, cellAt(step.target), cellAt(step.merge));
  }
  stepCount = group.stepCount;
  // The list includes the start cell, so with a minimum of 3 one step (2 cells) is refused and two
  // steps (3 cells) merge.
  if (static_cast<int>(detectionMergeList.size()) < Statics::MinMergeCount) return false;
  MergeAnimation(start);
  return true;
}

// Searches every column for the cell. Those above it move down one index at once, but their
// LineIndex and position follow only in SurplusMergeItemsDrop.
void NewvMergesBoards::RemoveFromColumn(const Cell& cell) {
  for (auto& column : Game().NewvMergesItemControllerss) {
    column.erase(std::remove(column.begin(), column.end(), cell), column.end());
  }
}

void NewvMergesBoards::MergeAnimation(const Cell& start) {
  const int k = static_cast<int>(mergetStepDataList.size());
  const int number = start->Number;
  const int popup = Rules::PopupScore(number, k);
  const int total = Rules::MergeScore(number, k);
  auto& entities = NewGamesEntitysManagers::Instance();
  for (const NewvMergesStepsDatas& record : mergetStepDataList) {
    page.DetectionDiamond(record.merge);
    entities.CreateScore(page.MergeEffectFrame(), popup, record.merge->Position());
    // The callbacks hold their own copies of the cells, because the next scan clears
    // mergetStepDataList.
    const Cell merge = record.merge;
    const Cell target = record.target;
    // Higher step numbers move first: with stepCount 3, a record of StepNumber 3 gets step 0 and
    // one of StepNumber 1 gets step 2.
    const int step = stepCount - record.StepNumber;
    NewvsUIsGamesRuns* owner = &page;
    page.Await(
        NewvMergesStepsDatas::MergeTime * static_cast<float>(step),
        [record, step](const Action& done) { record.RunAnimation(step, done); },
        [owner, merge, target] {
          engine::GameObject* object = merge->CtrlObject();
          engine::GameObject* onto = target->CtrlObject();
          if (!object || !onto) return;
          // Puts the moving cell just before its target in sibling order; the lower bound keeps a
          // target at index 0 from giving -1.
          object->SetSiblingIndex(std::max(0, onto->SiblingIndex() - 1));
          RemoveFromColumn(merge);
          const Vec3 place = onto->transform().LocalPosition();
          owner->Await(
              NewvMergesStepsDatas::MergeTime,
              [object, place](const Action& done) {
                engine::Tweens::LocalMove(object->transform(), place, NewvMergesStepsDatas::MergeTime)->OnComplete(done);
              },
              [merge] { merge->MergeRecovery(); });
        });
  }
  // The start cell has no step record, so its diamond check and score pop-up are done here.
  page.DetectionDiamond(start);
  entities.CreateScore(page.MergeEffectFrame(), popup, start->Position());
  // Added once for the whole group, while the pop-ups above appear per cell.
  page.AddMergeScore(total);
  // Timed to the last arrival: with stepCount 3, a record of StepNumber 1 waits two MergeTimes and
  // moves for one, which makes the three counted here.
  page.AfterNamed("MergeAnimationTime", NewvMergesStepsDatas::MergeTime * static_cast<float>(stepCount) + MergeFinishDelay,
                  [this, start] { FinishMerge(start); });
}

void NewvMergesBoards::FinishMerge(const Cell& start) {
  // Read before SupplyCard can change the hand: with 4 cards or fewer a star flies, with a full
  // hand of 5 none does.
  const std::size_t handSize = Game().NewCardControllers.size();
  start->MergeNumber(nullptr);
  if (auto effect = NewGamesEntitysManagers::Instance().CreateMergeEffect(page.MergeEffectFrame(), start->Number,
                                                                          start->Position())) {
    effect->RunAnimation("Eliminate", nullptr);
  }
  page.Hands().SupplyCard();
  SurplusMergeItemsDrop();
  if (handSize <= 4) FlyStar(start);
}

// The earned card shows when the star has flown to the hand (at once when the move is settled).
void NewvMergesBoards::FlyStar(const Cell& start) {
  NewvsUIsGamesRuns* owner = &page;
  page.Await(
      0,
      [owner, from = start->Position()](const Action& done) {
        engine::GameObject* layer = owner->MergeEffectFrame();
        const auto star = layer ? NewGamesEntitysManagers::Instance().CreateMergeStar(
                                      layer, layer->transform().InverseTransformPoint(from), owner->CardFrame())
                                : nullptr;
        if (star) {
          star->RunAnimation(done);
        } else {
          // With no layer or no star there is no animation to report back, so the await is
          // completed here; otherwise the card would not appear.
          done();
        }
      },
      [owner] {
        owner->Hands().CardAppear();
        owner->SetToolAttention();
      });
}

// Removes one used-up cell. It leaves its column at once but is recovered only after its
// animation, and the columns close up after that.
void NewvMergesBoards::EliminateMerge(const Cell& _merge) {
  page.DetectionDiamond(_merge);
  RemoveFromColumn(_merge);
  page.Await(0, [_merge](const Action& done) { _merge->RunAnimation("Eliminate", done); }, [this, _merge] {
    _merge->MergeRecovery();
    SurplusMergeItemsDrop();
  });
}

void NewvMergesBoards::SurplusMergeItemsDrop() {
  for (const auto& column : Game().NewvMergesItemControllerss) {
    // A full column has lost nothing, so its cells keep their lines.
    if (static_cast<int>(column.size()) >= Statics::MergeLine) continue;
    for (std::size_t i = 0; i < column.size(); ++i) {
      column[i]->LineIndex = static_cast<int>(i);
      FallTo(column[i], static_cast<int>(i), 0);
    }
  }
  // Set even when no column is short; the refill then creates nothing, but the next scan still
  // follows.
  page.After(page.pageObject.Get(), SurplusDropTimes, [this] { SupplyMergeItem(); });
}

void NewvMergesBoards::SupplyMergeItem() {
  NewGamesManagers& game = Game();
  std::vector<Cell> created;
  int refilled = 0;
  float delay = 0;
  auto& board = game.NewvMergesItemControllerss;
  for (int c = 0; c < static_cast<int>(board.size()); ++c) {
    const int size = static_cast<int>(board[static_cast<std::size_t>(c)].size());
    if (size >= Statics::MergeLine) continue;
    // Counts only the short columns, so full ones leave no gap in the wave: if columns 1 and 4 are
    // short, they count as 1 and 2.
    refilled += 1;
    for (int i = 0; i < Statics::MergeLine - size; ++i) {
      const int line = static_cast<int>(board[static_cast<std::size_t>(c)].size());
      Cell cell = CreateCellAt(c, line, game.GetMergeNumber(), SpawnPosition(c, i));
      if (!cell) continue;
      created.push_back(cell);
      // The delay never drops, so no cell starts before an earlier one, and after the loops it is
      // the latest start, which the timer below needs.
      delay = std::max(delay, MergeDropColumnInterval * static_cast<float>(refilled) + MergeDropLineInterval * static_cast<float>(i));
      FallTo(cell, line, delay);
    }
  }
  // A diamond goes only on a newly made cell, and the empty test keeps the draw from having to
  // choose among 0 cells.
  if (!game.isHaveDiamond && game.mergeStep >= game.diamondNeedStep && !created.empty()) {
    created[static_cast<std::size_t>(game.DrawDiamondCell(static_cast<int>(created.size())))]->SetDiamond(true);
    game.diamondNeedStep = game.DrawDiamondNeedStep();
    game.isHaveDiamond = true;  // its marker is stored with the board it lands on, at the rest
  }
  // Scans again once the last cell has landed; a new match continues the chain, otherwise the move
  // is over.
  page.After(page.pageObject.Get(), delay + SurplusDropTimes, [this] {
    if (!GetMergeItemsBaseStart()) AtRest();
  });
}

void NewvMergesBoards::CourseCheck() {
  NewGamesManagers& game = Game();
  if (game.CourseStep < 3) {
    if (page.InRound()) NewvsUIsManagers::Instance().ShowPage<NewvUIsGamesCourses>();
    return;
  }
  // The tutorial ends here even when the page is not in a round; only the tips page depends on
  // that.
  game.isCourse = false;
  if (page.InRound()) NewvsUIsManagers::Instance().ShowPage<NewvsUIsGamesTipss>(std::string(Statics::CourseTips));
}

void NewvMergesBoards::AtRest() {
  // Runs before the save, so when the tutorial ends, SaveOrLose already finds isCourse cleared.
  if (Game().isCourse) CourseCheck();
  SaveOrLose();
}

// A move settled because its round was left keeps a loss for the round's next showing: the scan after the
// fall-in finds the empty hand again and opens the revive offer then.
void NewvMergesBoards::SaveOrLose() {
  NewGamesManagers& game = Game();
  const bool lost = game.NewCardControllers.empty();
  // An empty hand in play opens the offer and returns, so the round is not saved here and dragging
  // is not switched back on.
  if (lost && !page.Settling()) {
    page.OpenRevive();
    return;
  }
  game.SaveRound();
  // Dragging is allowed again only with cards in hand; a settled loss is saved with it off.
  game.isDrag = !lost;
}
