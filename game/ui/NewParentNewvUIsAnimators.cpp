#include "game/ui/NewParentNewvUIsAnimators.h"

#include <memory>
#include <utility>

#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/ui/PlayerSwitches.h"
#include "game/ui/NewvTimesReckons.h"
#include "game/ui/NewvTimesReckonsManager.h"

using engine::GameObject;
using Info = NewvUIsAnimatorsInfo;

namespace {

// A tween of one value that starts from `start` once the step's delay is over; it dies with `target`.
template <typename T>
void Play(GameObject& target, const void* id, typename engine::ValueTween<T>::Getter get,
          typename engine::ValueTween<T>::Setter set, T start, T end, const Info& info) {
  if (info.delayTime <= 0) set(start);  // without a delay the start value shows in this frame already
  auto tween = std::make_shared<engine::ValueTween<T>>(std::move(get), std::move(set), end, info.AniTime);
  tween->From(start);
  tween->SetDelay(info.delayTime).SetTarget(id, &target);
  engine::TweenManager::Add(tween);
}

}  // namespace

void NewParentNewvUIsAnimators::RunAnimation(const Info& info) {
  if (!gameObject().ActiveSelf()) gameObject().SetActive(true);
  GameObject* target = info.targetType == Info::AniTargetType::Other ? info.Target.Get() : &gameObject();
  if (!target) return;
  engine::Transform* pose = &target->transform();
  switch (info.aniType) {
    case Info::AniType::None:
      return;
    case Info::AniType::Move:
      Play<engine::Vec3>(*target, pose, [pose] { return pose->LocalPosition(); },
                         [pose](engine::Vec3 v) { pose->SetLocalPosition(v); }, info.StartPosition, info.EndPosition,
                         info);
      return;
    case Info::AniType::Scale:
      Play<engine::Vec3>(*target, pose, [pose] { return pose->LocalScale(); },
                         [pose](engine::Vec3 v) { pose->SetLocalScale(v); }, info.StartScale, info.EndScale, info);
      return;
    case Info::AniType::Color:
      if (auto* image = target->GetComponent<engine::Image>()) {
        Play<engine::Color>(*target, image, [image] { return image->GetColor(); },
                            [image](engine::Color c) { image->SetColor(c); }, info.StartColor, info.EndColor, info);
      }
      return;
    case Info::AniType::Fade:
      Fade(*target, info);
      return;
  }
}

// An opacity group wins over an image on the same object.
void NewParentNewvUIsAnimators::Fade(GameObject& target, const Info& info) {
  if (auto* group = target.GetComponent<engine::CanvasGroup>()) {
    Play<float>(target, group, [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); },
                info.StartFade, info.EndFade, info);
  } else if (auto* image = target.GetComponent<engine::Image>()) {
    Play<float>(target, image, [image] { return image->GetColor().a; }, [image](float a) { image->SetAlpha(a); },
                info.StartFade, info.EndFade, info);
  }
}

void NewParentNewvUIsAnimators::PlayGroup(const std::vector<Info>& steps, float animationTime, Completion completion,
                                          bool entrance) {
  const float share = entrance ? PlayerSwitches::EntranceSeconds(1) : 1;
  for (Info step : steps) {
    step.delayTime *= share;
    step.AniTime *= share;
    RunAnimation(step);
  }
  animationTime *= share;
  // Owned by this object: the completion is dropped if the animated object is destroyed first, but not when
  // it is merely deactivated (a routine would stop then, and the page would never finish hiding).
  NewvTimesReckonsManager::Instance().CreateNewvTimesReckons(&gameObject())->StartTimerForSecond(
      animationTime, [completion = std::move(completion)] {
        if (completion) completion();
      });
}
