#pragma once
#include <array>

// The game's fixed values: board size, card values and weights, prices, timings of the revive offer, the
// tutorial board and hand, and the texts the game shows. Everything else in the game uses these names.
class NewGamesStaticsDatas {
 public:
  static constexpr int MergeColumn = 5;  // board columns
  static constexpr int MergeLine = 5;    // cells per column
  static constexpr int CardCount = 5;    // largest hand
  static constexpr int MaxNumber = 50;   // a cell at or above this accepts no card
  static constexpr int MinMergeCount = 3;
  static constexpr int InitNumberMin = 1;  // numbers of a new board, both ends included
  static constexpr int InitNumberMax = 5;

  // Card values and their weights out of 100.
  static constexpr int Proportion01 = 80;
  static constexpr int Proportion02 = 10;
  static constexpr int Proportion03 = 5;
  static constexpr int Proportion04 = 5;
  static constexpr int CardNumber01 = 1;
  static constexpr int CardNumber02 = -1;
  static constexpr int CardNumber03 = 2;
  static constexpr int CardNumber04 = -2;

  // Card placements between board diamonds: a uniform integer from DiamondMinStep to DiamondMaxStep - 1.
  static constexpr int DiamondMinStep = 25;
  static constexpr int DiamondMaxStep = 35;

  static constexpr int InitialDiamonds = 200;
  static constexpr int HammerPrice = 100;
  static constexpr int RainbowPrice = 200;
  static constexpr int FirstRevivePrice = 150;
  static constexpr int SecondRevivePrice = 250;
  static constexpr int ReviveCount = 2;  // revives per game
  static constexpr int FillCount = 1;    // start value of a game's fill counter
  static constexpr float ReviceTimes = 6.0f;       // seconds of the revive offer's countdown
  static constexpr float ReviceCloseTimes = 2.0f;  // seconds before the offer's close button shows
  static constexpr int NormalSkin = 1;

  static constexpr const char* ScoreGameCenter = "kestrix_numble_highscore";
  static constexpr const char* NumberGameCenter = "kestrix_numble_highnumber";

  static constexpr const char* CourseTips = "You know how to play,right? \nTry to get 20!\n\n\n\nTap to continue";
  static constexpr const char* FillTips = "Your number blocks are full\n\n\n\nTap to continue";
  static constexpr std::array<const char*, 3> msgArr{
      "I am playing Numble Now,Join us!",
      "WOW,I Got {0} Scores,Come to Play with me!",
      "I am the high ranking on the leaderboard of this,Let's play together!",
  };

  // The tutorial board: five columns, each listed from line 0 (the bottom) up.
  static constexpr std::array<std::array<int, MergeLine>, MergeColumn> CourseNumbers{{
      {3, 2, 3, 1, 2},
      {2, 5, 1, 4, 5},
      {5, 3, 1, 3, 1},
      {1, 4, 2, 1, 5},
      {4, 2, 4, 2, 4},
  }};
  static constexpr std::array<int, CardCount> CourseCards{1, 1, 1, 1, 1};
};
