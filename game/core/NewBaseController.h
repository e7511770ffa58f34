#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/ui/NewParentObject.h"

// Drives one scene object of the game page (a cell, a card, an effect). Controllers are shared objects:
// the entity manager lists the live ones, and delayed callbacks keep the ones they act on. The hooks are
// called by the entity manager; Bind runs OnCreate and OnEnter, so a derived constructor calls it once its
// own members are ready for them.
class NewBaseController : public NewParentObject {
 public:
  NewBaseController() : NewParentObject(NewvObjectsEnums::GoCtrl) {}
  ~NewBaseController() override = default;
  NewBaseController(const NewBaseController&) = delete;
  NewBaseController& operator=(const NewBaseController&) = delete;

  virtual void OnCreate() {}
  virtual void OnEnter() {}
  virtual void OnTick() {}
  virtual void OnFixedTick() {}
  virtual void OnLateTick() {}
  virtual void OnPause() {}
  virtual void OnContinue() {}
  virtual void OnRelease() {}
  virtual void SetPosition(engine::Vec3 position);
  virtual void SetLocalPosition(engine::Vec3 position);

  // OnRelease, then the object is no longer controlled.
  void Destroy();
  // Forgets the object without releasing it (the entity manager has released it already).
  void Drop() { ctrlObject = {}; }

  engine::GameObject* CtrlObject() const { return ctrlObject.Get(); }
  // The object's transform; null once the object is gone or dropped.
  engine::Transform* CtrlTransform() const;

 protected:
  // Controls `object`, then OnCreate and OnEnter.
  void Bind(engine::GameObject* object);

  engine::Handle<engine::GameObject> ctrlObject;
};
