#pragma once
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/ValueTween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;
class Transform;

// Starts tweens (they run from the next frame, see TweenManager). Every kind is bound to its target:
// Kill(target) finds it, and it dies silently with the target's object or component.
class Tweens {
 public:
  static std::shared_ptr<ValueTween<Vec3>> Move(Transform& target, Vec3 world, float seconds);
  static std::shared_ptr<ValueTween<Vec3>> LocalMove(Transform& target, Vec3 local, float seconds);
  static std::shared_ptr<ValueTween<Vec3>> Scale(Transform& target, Vec3 scale, float seconds);
  static std::shared_ptr<ValueTween<Vec3>> Scale(Transform& target, float uniform, float seconds);
  static std::shared_ptr<ValueTween<Vec3>> LocalRotate(Transform& target, Vec3 eulerDegrees, float seconds);
  static std::shared_ptr<ValueTween<Vec2>> AnchorPos(RectTransform& target, Vec2 anchored, float seconds);
  static std::shared_ptr<ValueTween<Color>> ColorTo(Graphic& target, Color color, float seconds);
  // The graphic's alpha only.
  static std::shared_ptr<ValueTween<float>> Fade(Graphic& target, float alpha, float seconds);
  static std::shared_ptr<ValueTween<float>> Fade(CanvasGroup& target, float alpha, float seconds);
  // Any float, bound to `owner` (may be null: then it only ends by time or KillAll).
  static std::shared_ptr<ValueTween<float>> To(std::function<float()> get, std::function<void(float)> set, float end,
                                               float seconds, GameObject* owner = nullptr);
  // An empty sequence, started like any tween.
  static std::shared_ptr<Sequence> NewSequence();
  // Calls back after `seconds` (a tween of nothing); bound to `owner` when given.
  static std::shared_ptr<Tween> DelayedCall(float seconds, std::function<void()> callback, GameObject* owner = nullptr);

  static int Kill(const void* target, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(const void* target);
};

}  // namespace engine
