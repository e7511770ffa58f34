#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/ui/NewvUIsAnimatorsInfo.h"

// A named group of steps played together; it counts as finished after AnimationTime.
struct NewvUIsAnimatorsData {
  std::string AnimatorName;
  float AnimationTime = 0;  // scaled seconds
  std::optional<std::vector<NewvUIsAnimatorsInfo>> InfoList;  // absent when not authored
};
