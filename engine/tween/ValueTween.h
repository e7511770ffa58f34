#pragma once
#include <functional>
#include <utility>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

// Interpolation of the animated value types; progress may leave 0..1 (overshooting curves).
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Color LerpUnclamped(Color a, Color b, float t) {
  return {LerpUnclamped(a.r, b.r, t), LerpUnclamped(a.g, b.g, t), LerpUnclamped(a.b, b.b, t),
          LerpUnclamped(a.a, b.a, t)};
}

// Every kind of tween is one of these: it reads the start value when it begins and writes the value
// between start and end for each progress.
template <typename T>
class ValueTween final : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(T)>;

  ValueTween(Getter get, Setter set, T end, float durationSeconds)
      : Tween(durationSeconds), get(std::move(get)), set(std::move(set)), end(end) {}

  // Starts from `value` instead of the value found when the tween begins.
  ValueTween& From(T value) {
    from = value;
    hasFrom = true;
    return *this;
  }
  T StartValue() const { return start; }
  T EndValue() const { return end; }

 protected:
  void Begin() override { start = hasFrom ? from : get(); }
  void Apply(float progress) override { set(LerpUnclamped(start, end, progress)); }
  void OnKilled() override {
    get = nullptr;
    set = nullptr;
  }

 private:
  Getter get;
  Setter set;
  T end;
  T start{};
  T from{};
  bool hasFrom = false;
};

}  // namespace engine
