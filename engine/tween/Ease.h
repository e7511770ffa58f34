#pragma once
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
  OutElastic,
};

// Pure easing curves: progress 0..1 in, eased progress out (0 at 0 and 1 at 1 for every curve; back and
// elastic curves overshoot in between).
class Easing {
 public:
  static constexpr Ease Default = Ease::OutQuad;
  static float Evaluate(Ease ease, float t);
  // Names as authored in data ("OutBack", "Linear"); nullopt for an unknown name.
  static std::optional<Ease> FromName(std::string_view name);
};

}  // namespace engine
