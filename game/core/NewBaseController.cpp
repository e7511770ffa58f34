#include "game/core/NewBaseController.h"

#include "engine/tween/Tweens.h"

void NewBaseController::SetPosition(engine::Vec3 position) {
  if (engine::Transform* t = CtrlTransform()) t->SetPosition(position);
}

void NewBaseController::SetLocalPosition(engine::Vec3 position) {
  if (engine::Transform* t = CtrlTransform()) t->SetLocalPosition(position);
}

void NewBaseController::Destroy() {
  // A recycled object is handed out again: nothing started for its last life may move it any more.
  if (engine::GameObject* object = ctrlObject.Get()) engine::Tweens::Kill(object);
  OnRelease();
  Drop();
}

engine::Transform* NewBaseController::CtrlTransform() const {
  engine::GameObject* object = ctrlObject.Get();
  return object ? &object->transform() : nullptr;
}

void NewBaseController::Bind(engine::GameObject* object) {
  ctrlObject = object;
  OnCreate();
  OnEnter();
}
