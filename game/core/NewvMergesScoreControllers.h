#pragma once
#include <memory>

#include "game/core/NewBaseController.h"

// A score popup: shows the points of one cell of a merge and rises until it is recycled.
class NewvMergesScoreControllers : public NewBaseController,
                                   public std::enable_shared_from_this<NewvMergesScoreControllers> {
 public:
  static constexpr float MoveHeight = 200;  // units risen over MoveTimes
  static constexpr float MoveTimes = 0.3f;  // seconds shown

  static std::shared_ptr<NewvMergesScoreControllers> Create(engine::GameObject* object, int score);

  void OnTick() override;
  void OnRelease() override;
};
