/*
 * Plays a star effect made of four child images that appear one after another and then fly to the
 * effect layer. RunAnimation starts a timer that moves the whole object under that layer, and
 * plays "Init"; when this ends, StartImage launches each image. The images share one arrival
 * counter, and the fourth arrival recycles the star and then runs the caller's action.
 */
#include "game/core/NewvMergesStarsControllers.h"

#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/ui/NewParentUIPage.h"
#include "game/ui/NewvTimesReckons.h"
#include "game/ui/NewvTimesReckonsManager.h"

using engine::GameObject;

std::shared_ptr<NewvMergesStarsControllers> NewvMergesStarsControllers::Create(GameObject* object,
                                                                               GameObject* effectParent) {
  auto star = std::make_shared<NewvMergesStarsControllers>();
  star->Bind(object);
  // The object's first four children, in order, are the images; their index later sets their
  // delay.
  for (int i = 0; i < 4; ++i) star->images[static_cast<std::size_t>(i)] = object->Child(i);
  star->effectFrame = effectParent;
  return star;
}

void NewvMergesStarsControllers::RunAnimation(Action _action) {
  GameObject* object = CtrlObject();
  if (!object) return;
  const std::weak_ptr<NewvMergesStarsControllers> weak = weak_from_this();
  NewvTimesReckonsManager::Instance().CreateNewvTimesReckons(object)->StartTimerForSecond(ReparentTime, [weak] {
    auto self = weak.lock();
    GameObject* frame = self ? self->effectFrame.Get() : nullptr;
    if (frame && self->CtrlObject()) self->CtrlObject()->SetParent(frame, true);
  });
  // Recycles the star before calling `_action`, so the action must not count on the star still
  // being in use.
  auto done = [weak, _action = std::move(_action)] {
    if (auto self = weak.lock()) NewGamesEntitysManagers::Instance().RecoveryEntity(self);
    if (_action) _action();
  };
  NewParentUIPage::RunAnimation(object, "Init", [weak, done] {
    auto self = weak.lock();
    if (!self) return;
    // The counter is shared by the callbacks because they outlive this function. Every path
    // through StartImage has to add one per image, or the count would stop short of 4 and the star
    // would not be recycled.
    auto arrived = std::make_shared<int>(0);
    for (int i = 0; i < 4; ++i) self->StartImage(i, arrived, done);
  });
}

void NewvMergesStarsControllers::StartImage(int index, const std::shared_ptr<int>& arrived, const Action& done) {
  GameObject* image = images[static_cast<std::size_t>(index)].Get();
  GameObject* frame = effectFrame.Get();
  // An image that cannot fly counts as arrived at once, so the others can still complete the set.
  if (!image || !frame) {
    if (++*arrived == 4) done();
    return;
  }
  // Delays grow with the index: image 0 waits 0 and image 3 waits three times AppearInterval. The
  // handles are tested again when the timer fires, since the objects may be gone by then.
  NewvTimesReckonsManager::Instance().CreateNewvTimesReckons(image)->StartTimerForSecond(
      AppearInterval * static_cast<float>(index), [image = engine::Handle<GameObject>(image), frame = engine::Handle<GameObject>(frame), arrived, done] {
        GameObject* object = image.Get();
        auto* group = object ? object->GetComponent<engine::CanvasGroup>() : nullptr;
        if (!object || !group || !frame) {
          if (++*arrived == 4) done();
          return;
        }
        engine::Transform& pose = object->transform();
        auto flight = engine::Tweens::NewSequence();
        // Append starts a new stage and Join runs alongside it. First the image grows to full size
        // while fading in; then it shrinks to 0.3, fades to half and moves, all over
        // DisappearTimes.
        flight->Append(engine::Tweens::Scale(pose, engine::Vec3::One(), AppearTimes));
        flight->Join(engine::Tweens::Fade(*group, 1, AppearTimes));
        flight->Append(engine::Tweens::Scale(pose, engine::Vec3{0.3f, 0.3f, 1}, DisappearTimes));
        flight->Join(engine::Tweens::Fade(*group, 0.5f, DisappearTimes));
        // The target is read as the flight is built, so a later move of the layer does not bend
        // the path.
        flight->Join(engine::Tweens::Move(pose, frame->transform().Position(), DisappearTimes));
        flight->OnComplete([arrived, done] {
          if (++*arrived == 4) done();
        });
      });
}

void NewvMergesStarsControllers::OnRelease() { NewGamesPoolsManagers::RecoverMergeStar(CtrlObject()); }
