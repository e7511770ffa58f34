#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

// One authored animation step: after `delayTime`, tween one property of the own object or of `Target`.
struct NewvUIsAnimatorsInfo {
  enum class AniTargetType : std::int32_t { None = 0, Self = 1, Other = 2 };
  enum class AniType : std::int32_t { None = 0, Move = 1, Scale = 2, Color = 3, Fade = 4 };

  AniTargetType targetType = AniTargetType::None;
  engine::Handle<engine::GameObject> Target;  // animated when targetType is Other
  AniType aniType = AniType::None;
  float delayTime = 0;  // scaled seconds before the step starts
  float AniTime = 0;    // scaled seconds of the tween
  engine::Vec3 StartPosition;  // local position (Move)
  engine::Vec3 EndPosition;
  engine::Vec3 StartScale = engine::Vec3::One();  // local scale (Scale)
  engine::Vec3 EndScale = engine::Vec3::One();
  engine::Color StartColor;  // image colour (Color)
  engine::Color EndColor;
  float StartFade = 0;  // opacity (Fade)
  float EndFade = 1;
};
