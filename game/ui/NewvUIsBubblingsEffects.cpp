/*
 * Keeps bubble images in two lists: `pool` holds hidden ones ready for use and `live` those
 * rising. While enabled, a routine calls Spawn at random intervals to move an image from pool to
 * live, Update advances it each frame, and Retire hides it and puts it back once its duration is
 * over. Disabling retires everything at once.
 */
#include "game/ui/NewvUIsBubblingsEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PlayerSwitches.h"

using engine::GameObject;
using engine::Image;

void NewvUIsBubblingsEffects::OnCreate() {
  if (GameObject* child = gameObject().Find(TemplateChildName)) {
    bubbleTemplate = child->GetComponent<Image>();
    // The template is only a model for Grow and is not pooled itself.
    child->SetActive(false);
  }
  Grow(InitialPool);
}

void NewvUIsBubblingsEffects::Grow(int count) {
  const Image* model = bubbleTemplate.Get();
  for (int i = 0; i < count; ++i) {
    GameObject* object = engine::RectTransform::CreateObject("BubbleItem", &gameObject());
    auto* image = object->AddComponent<Image>();
    // Bubbles must not catch pointer input meant for the UI around them.
    image->SetRaycastTarget(false);
    if (model) {
      image->SetSprite(model->GetSprite());
      image->SetColor(model->GetColor());
      object->rectTransform()->SetSizeDelta(model->rectTransform()->SizeDelta());
    }
    object->SetActive(false);
    pool.push_back(image);
  }
}

void NewvUIsBubblingsEffects::OnEnable() { StartRoutine(Schedule()); }

engine::Routine NewvUIsBubblingsEffects::Schedule() {
  while (true) {
    Spawn();
    co_await engine::WaitSeconds{engine::Random::Range(0.0f, intervalTime)};
  }
}

// A screen-wide effect: none rise with reduced motion.
void NewvUIsBubblingsEffects::Spawn() {
  // Only the spawn is skipped; the schedule keeps running, so bubbles return once the switch is
  // off.
  if (PlayerSwitches::ReducedMotionNow()) return;
  // Images destroyed meanwhile are pruned first, because the one taken from the back is used
  // without a null check.
  std::erase_if(pool, [](const engine::Handle<Image>& h) { return !h; });
  if (pool.empty()) Grow(PoolGrowth);
  Image* image = pool.back().Get();
  pool.pop_back();
  if (!sprites.empty()) {
    image->SetSprite(sprites[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(sprites.size())))]);
    image->SetNativeSize();
  }
  engine::RectTransform& rect = *image->rectTransform();
  const float scale = engine::Random::Range(minScale, maxScale);
  // Read after SetNativeSize, which can change the height with the chosen sprite.
  const float height = rect.Size().y;
  Bubble bubble;
  bubble.image = image;
  bubble.duration = engine::Random::Range(minDuration, maxDuration);
  // The path covers moveDistance plus two scaled heights: at scale 0.5, height 100 and duration 4
  // it is 2208 + 100 = 2308 units, so the speed is 577 per second.
  bubble.speed = (moveDistance + 2 * scale * height) / bubble.duration;
  bubble.spin = engine::Random::Range(minAngle, maxAngle);
  rect.SetLocalScale({scale, scale, 1});
  rect.SetLocalEulerAngles({0, 0, 0});
  // Starts one scaled height below the anchor point, at a random x.
  rect.SetAnchoredPosition({engine::Random::Range(-horizontalDeviation, horizontalDeviation), -scale * height});
  image->SetAlpha(1);
  image->gameObject().SetActive(true);
  live.push_back(bubble);
}

void NewvUIsBubblingsEffects::Update() {
  const float dt = engine::Time::DeltaTime();
  // Walking backwards means that erasing entry i shifts only entries already handled.
  for (std::size_t i = live.size(); i-- > 0;) {
    Bubble& bubble = live[i];
    Image* image = bubble.image.Get();
    if (!image) {
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    bubble.age += dt;
    if (bubble.age >= bubble.duration) {
      Retire(i);
      continue;
    }
    engine::RectTransform& rect = *image->rectTransform();
    rect.SetAnchoredPosition(rect.AnchoredPosition() + engine::Vec2{0, bubble.speed * dt});
    rect.SetLocalEulerAngles(rect.LocalEulerAngles() + engine::Vec3{0, 0, bubble.spin * dt});
    // Falls linearly from 1 to 0.5: with duration 4 and age 2 it is (4 - 1) / 4 = 0.75.
    image->SetAlpha((bubble.duration - 0.5f * bubble.age) / bubble.duration);
  }
}

// Erases from `live`, so references to its elements must not be used afterwards; an image already
// destroyed is not pooled.
void NewvUIsBubblingsEffects::Retire(std::size_t liveIndex) {
  if (Image* image = live[liveIndex].image.Get()) {
    image->gameObject().SetActive(false);
    pool.push_back(image);
  }
  live.erase(live.begin() + static_cast<std::ptrdiff_t>(liveIndex));
}

void NewvUIsBubblingsEffects::OnDisable() {
  // The schedule stops first, then live bubbles return to the pool, so enabling again starts
  // without leftovers.
  StopAllRoutines();
  while (!live.empty()) Retire(live.size() - 1);
}
