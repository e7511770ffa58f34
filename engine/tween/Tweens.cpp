/*
 * Builds tweens and hands them to TweenManager. The property tweens wrap a getter and a setter in
 * lambdas and go through Start, which creates, binds and registers; the caller can still chain
 * settings on the result, as it first advances in a later frame. The lambdas hold raw pointers and
 * so rely on the binding: the manager asks TargetGone before it advances a tween.
 */
#include "engine/tween/Tweens.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Callers name T explicitly, because it cannot be deduced from a lambda passed as a std::function.
template <typename T>
std::shared_ptr<ValueTween<T>> Start(std::function<T()> get, std::function<void(T)> set, T end, float seconds,
                                     const void* id, GameObject* object, Component* component) {
  auto tween = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, seconds);
  tween->SetTarget(id, object, component);
  TweenManager::Add(tween);
  return tween;
}

// A tween of nothing that only waits.
class Wait final : public Tween {
 public:
  explicit Wait(float seconds) : Tween(seconds) {}

 protected:
  // Apply is pure virtual in Tween, so an empty body is required; the effect of a Wait comes from
  // its OnComplete callback.
  void Apply(float) override {}
};

}  // namespace

std::shared_ptr<ValueTween<Vec3>> Tweens::Move(Transform& t, Vec3 world, float seconds) {
  // The lambdas outlive this call, so they copy the pointer. It is also the tween's id: Kill finds
  // the tween by this transform or by its game object.
  Transform* p = &t;
  return Start<Vec3>([p] { return p->Position(); }, [p](Vec3 v) { p->SetPosition(v); }, world, seconds, p,
                     &t.gameObject(), nullptr);
}

std::shared_ptr<ValueTween<Vec3>> Tweens::LocalMove(Transform& t, Vec3 local, float seconds) {
  Transform* p = &t;
  return Start<Vec3>([p] { return p->LocalPosition(); }, [p](Vec3 v) { p->SetLocalPosition(v); }, local, seconds, p,
                     &t.gameObject(), nullptr);
}

std::shared_ptr<ValueTween<Vec3>> Tweens::Scale(Transform& t, Vec3 scale, float seconds) {
  Transform* p = &t;
  return Start<Vec3>([p] { return p->LocalScale(); }, [p](Vec3 v) { p->SetLocalScale(v); }, scale, seconds, p,
                     &t.gameObject(), nullptr);
}

std::shared_ptr<ValueTween<Vec3>> Tweens::Scale(Transform& t, float uniform, float seconds) {
  return Scale(t, Vec3{uniform, uniform, uniform}, seconds);
}

std::shared_ptr<ValueTween<Vec3>> Tweens::LocalRotate(Transform& t, Vec3 euler, float seconds) {
  Transform* p = &t;
  // The angles travel as an ordinary Vec3 and nothing here picks the shorter way round: an end of
  // 10 is passed as 10 even if the current angle reads 350.
  return Start<Vec3>([p] { return p->LocalEulerAngles(); }, [p](Vec3 v) { p->SetLocalEulerAngles(v); }, euler,
                     seconds, p, &t.gameObject(), nullptr);
}

std::shared_ptr<ValueTween<Vec2>> Tweens::AnchorPos(RectTransform& t, Vec2 anchored, float seconds) {
  RectTransform* p = &t;
  return Start<Vec2>([p] { return p->AnchoredPosition(); }, [p](Vec2 v) { p->SetAnchoredPosition(v); }, anchored,
                     seconds, p, &t.gameObject(), nullptr);
}

std::shared_ptr<ValueTween<Color>> Tweens::ColorTo(Graphic& g, Color color, float seconds) {
  Graphic* p = &g;
  // The graphic is bound as a component too, so the tween stops when the graphic alone is
  // destroyed and its object lives on. The value is a whole Color, alpha included, so avoid
  // running a Fade on the same graphic at the same time.
  return Start<Color>([p] { return p->GetColor(); }, [p](Color c) { p->SetColor(c); }, color, seconds, p,
                      &g.gameObject(), &g);
}

std::shared_ptr<ValueTween<float>> Tweens::Fade(Graphic& g, float alpha, float seconds) {
  Graphic* p = &g;
  return Start<float>([p] { return p->GetColor().a; }, [p](float a) { p->SetAlpha(a); }, alpha, seconds, p,
                      &g.gameObject(), &g);
}

std::shared_ptr<ValueTween<float>> Tweens::Fade(CanvasGroup& group, float alpha, float seconds) {
  CanvasGroup* p = &group;
  return Start<float>([p] { return p->Alpha(); }, [p](float a) { p->SetAlpha(a); }, alpha, seconds, p,
                      &group.gameObject(), &group);
}

std::shared_ptr<ValueTween<float>> Tweens::To(std::function<float()> get, std::function<void(float)> set, float end,
                                              float seconds, GameObject* owner) {
  // The owner is both id and bound object. With a null owner TargetGone stays false, so whatever
  // the two functions capture must outlive the tween.
  return Start<float>(std::move(get), std::move(set), end, seconds, owner, owner, nullptr);
}

// Fill the sequence before its first advance: while empty it has zero length and would complete at
// once, and a completed sequence plays nothing added later. It has no target of its own and
// Kill(target) skips nested children, so call SetTarget on it if it must be found that way.
std::shared_ptr<Sequence> Tweens::NewSequence() {
  auto sequence = std::make_shared<Sequence>();
  TweenManager::Add(sequence);
  return sequence;
}

// Even with 0 seconds the callback waits for a later frame. It is dropped if the owner is
// destroyed first, while Kill with `complete` runs it immediately.
std::shared_ptr<Tween> Tweens::DelayedCall(float seconds, std::function<void()> callback, GameObject* owner) {
  auto wait = std::make_shared<Wait>(seconds);
  wait->SetTarget(owner, owner, nullptr);
  wait->OnComplete(std::move(callback));
  TweenManager::Add(wait);
  return wait;
}

int Tweens::Kill(const void* target, bool complete) { return TweenManager::Kill(target, complete); }
int Tweens::KillAll(bool complete) { return TweenManager::KillAll(complete); }
bool Tweens::IsTweening(const void* target) { return TweenManager::IsTweening(target); }

}  // namespace engine
