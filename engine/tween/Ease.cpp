/*
 * Turns linear progress into eased progress with closed formulas. Most families write out just
 * their "in" curve: Evaluate mirrors it for the "out" form and InOut joins two half-size copies,
 * so a change to one "in" function changes its whole family. Bounce and elastic have formulas of
 * their own. Names are matched through a table that has to be extended by hand along with the
 * enum.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float BackOvershoot = 1.70158f;

// Four parabolas of equal steepness, each shifted and raised so that neighbours meet at 1. At t =
// 1 / 2.75 the first gives 1, and the second gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75 =
// 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Mirrors an "in" curve into its "in-out" form.
template <typename F>
float InOut(F in, float t) {
  // With InQuad, 0.25 gives 0.5^2 / 2 = 0.125 and 0.75 gives 1 - 0.125 = 0.875. The halves join at
  // 0.5 because the "in" curves reach 1 at 1.
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
float InQuart(float t) { return t * t * t * t; }
float InSine(float t) { return 1 - std::cos(t * Pi / 2); }
// The power alone would give 2^-10, about 0.001, at 0.
float InExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10); }
// Negative until t is about 0.63 (1.70158 / 2.70158): this is the pull back before the move.
float InBack(float t) { return (BackOvershoot + 1) * t * t * t - BackOvershoot * t * t; }

constexpr std::array<std::pair<std::string_view, Ease>, 21> Names{{
    {"Linear", Ease::Linear},       {"InQuad", Ease::InQuad},         {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},     {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart}, {"InSine", Ease::InSine},       {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine}, {"InExpo", Ease::InExpo},         {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo}, {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack}, {"OutBounce", Ease::OutBounce},   {"OutElastic", Ease::OutElastic},
}};

}  // namespace

float Easing::Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Exact ends, so a finished tween lands on its end value whatever the curve's rounding.
  if (t <= 0) return 0;
  // Needed by OutElastic, whose formula gives about 1.0005 at 1.
  if (t >= 1) return 1;
  const auto out = [t](float (*in)(float)) { return 1 - in(1 - t); };
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return InQuad(t);
    case Ease::OutQuad: return out(InQuad);
    case Ease::InOutQuad: return InOut(InQuad, t);
    case Ease::InCubic: return InCubic(t);
    case Ease::OutCubic: return out(InCubic);
    case Ease::InOutCubic: return InOut(InCubic, t);
    case Ease::InQuart: return InQuart(t);
    case Ease::OutQuart: return out(InQuart);
    case Ease::InOutQuart: return InOut(InQuart, t);
    case Ease::InSine: return InSine(t);
    case Ease::OutSine: return out(InSine);
    case Ease::InOutSine: return InOut(InSine, t);
    case Ease::InExpo: return InExpo(t);
    case Ease::OutExpo: return out(InExpo);
    case Ease::InOutExpo: return InOut(InExpo, t);
    case Ease::InBack: return InBack(t);
    case Ease::OutBack: return out(InBack);
    case Ease::InOutBack: return InOut(InBack, t);
    case Ease::OutBounce: return OutBounce(t);
    // A sine around 1 that shrinks by 2^(-10t); it first crosses 1 at t = 0.075, then overshoots.
    case Ease::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * Pi / 3)) + 1;
  }
  // Reached only by a value outside the enumerators, which then eases linearly.
  return t;
}

std::optional<Ease> Easing::FromName(std::string_view name) {
  for (const auto& [n, e] : Names) {
    if (n == name) return e;
  }
  return std::nullopt;
}

}  // namespace engine
