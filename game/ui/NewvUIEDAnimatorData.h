#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "game/ui/NewvUIsAnimatorsInfo.h"

// The steps a page plays when it is enabled or disabled.
struct NewvUIEDAnimatorData {
  enum class AniType : std::int32_t { None = 0, Enable = 1, Disable = 2 };

  AniType aniType = AniType::None;
  float AnimationTime = 0;  // scaled seconds
  std::optional<std::vector<NewvUIsAnimatorsInfo>> InfoList;  // absent when not authored
};
