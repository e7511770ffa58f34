#pragma once
#include <memory>
#include <vector>

#include "game/core/NewGamesTypes.h"
#include "game/core/RoundRandom.h"
#include "game/core/Singletion.h"

class NewvMergesItemControllers;
class NewCardController;
class NewvMergesRaycasts;

// The data of the game in play: flags of the move in progress, the counters shown on the game page, the
// board and the hand, the tools and the board diamond. Reset to a fresh object at a logout rebuild.
class NewGamesManagers : public Singletion<NewGamesManagers> {
 public:
  using Board = std::vector<std::vector<std::shared_ptr<NewvMergesItemControllers>>>;
  using Hand = std::vector<std::shared_ptr<NewCardController>>;

  // What one merge did to the player's experience.
  struct ExpGain {
    float progress = 0;    // experience over the level's requirement, before a level-up empties it
    bool levelUp = false;  // the level rose (experience beyond the requirement is dropped)
  };

  ::NewGamesTypes NewGamesTypes = ::NewGamesTypes::None;
  bool isRun = false;
  bool isRevice = false;  // the revive offer is open
  bool isPause = false;   // card drags and entity ticks stop
  bool isFinish = false;  // the game is lost or over: drags and tool taps are ignored
  // The loss stored this round's score as the best: the over state still owes its new-record pop-up, even
  // when the in-memory best was reloaded from the document meanwhile (a grant, a cloud snapshot).
  bool isRecordStored = false;
  int ReviveCount = 0;    // revives left
  int FillCount = 0;
  bool isCourse = false;  // the tutorial game is in play
  int CourseStep = 0;     // 1, 2, then 3 once both guided drops are done
  float curToken = 0;     // diamond counter value shown
  float interval = 0;     // diamonds per frame of the counter
  bool isUpdateToken = false;
  int curScore = 0;
  bool isUpdateScore = false;
  float updateScore = 0;          // score counter value shown
  float updateScoreInterval = 0;  // points per frame of the counter
  Board NewvMergesItemControllerss;  // index = column, inner index = line (0 at the bottom)
  Hand NewCardControllers;           // front card first
  int curMaxNumber = 0;              // largest number of this game
  bool isDrag = false;               // the board rests: the player may drag a card or use a tool
  bool isHammer = false;
  bool isRainbow = false;
  int mergeStep = 0;        // cards placed since the last board diamond
  bool isHaveDiamond = false;
  int diamondNeedStep = 0;  // placements before the next board diamond
  int rewardDiamond = 0;    // board diamonds collected in this game
  RoundRandom roundRandom;  // the round's own stream: every draw of its rules, and nothing else

  // The round's draws, from its stream (NewvMergesBoardsRules has the rules of each).
  int GetCardNumber();
  int GetMergeNumber();
  int DrawDiamondNeedStep();
  int DrawDiamondCell(int count);
  // A new round's stream from `seed`, and the diamond countdown it starts with; called as the round is dealt.
  void StartRoundStream(std::uint64_t seed);
  // The stream and the diamond countdown stored with the saved round, so a resumed round draws exactly what
  // it would have drawn had it never been left. A save without them (a round saved before rounds had streams)
  // or with unreadable ones (logged) goes on with a fresh seed and a fresh countdown. Called as a saved round
  // is resumed.
  void ResumeRoundStream();

  // Starts the score counter towards `inputScore`. The score is stored with the round at its next rest.
  void SetCurScore(int inputScore);
  // Starts the diamond counter from `oldToken` towards the balance.
  void SetCurToken(int oldToken);
  // One frame of each counter; the value to show, rounded down.
  int UpdateScoreCounter();
  int UpdateTokenCounter();

  // Adds a merge's score to the experience, stores it and raises the level when the requirement is met and
  // the table has a next level.
  ExpGain AddExp(int score);
  // Experience over the requirement of the current level, capped at 1; full when the table has no record
  // for the level, as at the last level.
  static float LevelProgress();

  // Whether a card may go onto this drop target: any target outside the tutorial; in it only the guided
  // cell of the step, (1, 2) then (2, 2). A null target is always accepted (nothing is under the card).
  bool DetectionCourse(const NewvMergesRaycasts* mergeObj) const;

  // Recycles every cell / card and empties the board / hand.
  void ClearMergeItems();
  void ClearCards();
  // Writes the board's numbers, the hand's values and the board diamonds into the save document.
  void SaveMergeNumber() const;
  void SaveCardNumber() const;
  void SaveDiamondMerge() const;
  // The round as shown at a rest, in one write: hand, board, board diamonds (where they are now), score,
  // largest number, the round's stream and its diamond countdown. A move stores none of them before it rests, so a kill in a move resumes the last rest.
  void SaveRound() const;

  // Copies the player's stored values into NewGamesDatas and enables the diamond-gain toast.
  void GetNewGamesDatas();
};
