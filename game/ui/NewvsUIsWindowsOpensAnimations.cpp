/*
 * Puts the window into its hidden start state, then queues two tweens in one sequence: the scale
 * first, the mask's alpha after it. Both durations pass through PlayerSwitches, so reduced motion
 * shortens the entrance but does not skip it.
 */
#include "game/ui/NewvsUIsWindowsOpensAnimations.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"
#include "engine/ui/Image.h"
#include "game/ui/PlayerSwitches.h"

void NewvsUIsWindowsOpensAnimations::PlayOpenAnimation() {
  engine::GameObject* maskObject = gameObject().Find("Mask");
  engine::Image* mask = maskObject ? maskObject->GetComponent<engine::Image>() : nullptr;
  // Leaving before the scale is touched keeps a window without a mask at its present size.
  if (!mask) return;
  engine::Transform* pose = &transform();
  pose->SetLocalScale({0, 0, 1});
  mask->SetColor(engine::Color::Clear());

  auto scale = std::make_shared<engine::ValueTween<engine::Vec3>>(
      [pose] { return pose->LocalScale(); }, [pose](engine::Vec3 v) { pose->SetLocalScale(v); }, engine::Vec3::One(),
      PlayerSwitches::EntranceSeconds(ScaleSeconds));
  scale->SetEase(engine::Ease::OutBack).SetTarget(pose, &gameObject());
  auto fade = std::make_shared<engine::ValueTween<float>>(
      [mask] { return mask->GetColor().a; }, [mask](float a) { mask->SetAlpha(a); }, MaskAlpha,
      PlayerSwitches::EntranceSeconds(MaskSeconds));
  fade->SetEase(engine::Ease::Linear).SetTarget(mask, maskObject);
  auto sequence = std::make_shared<engine::Sequence>();
  // Appended tweens run one after the other: 0.3 + 0.2 = 0.5 seconds in full, or 0.075 + 0.05 =
  // 0.125 with reduced motion.
  sequence->Append(scale).Append(fade);
  sequence->SetUpdate(true).SetTarget(this, &gameObject(), this);
  engine::TweenManager::Add(sequence);
}
