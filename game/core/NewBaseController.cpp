#include "game/core/NewBaseController.h"

void NewBaseController::SetPosition(engine::Vec3 position) {
  if (engine::Transform* t = CtrlTransform()) t->SetPosition(position);
}

void NewBaseController::SetLocalPosition(engine::Vec3 position) {
  if (engine::Transform* t = CtrlTransform()) t->SetLocalPosition(position);
}

void NewBaseController::Destroy() {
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
