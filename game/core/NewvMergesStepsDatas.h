#pragma once
#include <functional>
#include <memory>

#include "game/core/NewBaseParentData.h"

class NewvMergesItemControllers;

// One cell of a merging group: `merge` moves onto `target`, the cell it was reached from in the search.
class NewvMergesStepsDatas : public NewBaseParentData {
 public:
  static constexpr float MergeTime = 0.1f;  // seconds one collapse step takes

  NewvMergesStepsDatas(int stepNumber, std::shared_ptr<NewvMergesItemControllers> targetCell,
                       std::shared_ptr<NewvMergesItemControllers> mergeCell)
      : StepNumber(stepNumber), target(std::move(targetCell)), merge(std::move(mergeCell)) {}

  // Runs `action` MergeTime x `step` seconds from now, on a timer owned by `merge`'s object.
  void RunAnimation(int step, std::function<void()> action) const;

  int StepNumber;  // depth of `merge` in the search, 1 for a neighbour of the start cell
  std::shared_ptr<NewvMergesItemControllers> target;
  std::shared_ptr<NewvMergesItemControllers> merge;
};
