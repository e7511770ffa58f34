/*
 * Builds an endless two-leg movement of the object's anchored position once, at creation, and
 * hands it to the tween manager; without a rect transform nothing is started.
 */
#include "game/ui/NewvUIsFactorysProductsEffects.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"
#include "engine/ui/RectTransform.h"

void NewvUIsFactorysProductsEffects::OnCreate() {
  engine::RectTransform* rect = gameObject().rectTransform();
  if (!rect) return;
  auto leg = [&](engine::Vec2 to) {
    auto tween = std::make_shared<engine::ValueTween<engine::Vec2>>(
        [rect] { return rect->AnchoredPosition(); }, [rect](engine::Vec2 v) { rect->SetAnchoredPosition(v); }, to,
        LegSeconds);
    tween->SetEase(engine::Ease::Linear).SetTarget(rect, &gameObject());
    return tween;
  };
  auto sequence = std::make_shared<engine::Sequence>();
  // Both legs keep x at 169, and y goes to 145, then 175; at 0.8 seconds each a cycle takes 1.6
  // seconds.
  sequence->Append(leg(Low)).Append(leg(High));
  sequence->SetDelay(StartDelay).SetLoops(-1, engine::LoopType::Restart).SetTarget(this, &gameObject(), this);
  engine::TweenManager::Add(sequence);
}
