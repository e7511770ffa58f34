#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/ui/NewParentObject.h"

namespace engine {
class Template;
}

// Inactive, unparented copies of one template, handed out first-in first-out. When none is left it makes
// `addCount` more; the recorded maximum is kept for reference and limits nothing.
class NewParentObjectPool : public NewParentObject {
 public:
  explicit NewParentObjectPool(std::shared_ptr<const engine::Template> templateObject)
      : NewParentObjectPool(std::move(templateObject), 10, 5, 30) {}
  NewParentObjectPool(std::shared_ptr<const engine::Template> templateObject, int initialAmount,
                      int allocationAmount, int maximumAmount);
  ~NewParentObjectPool() override = default;
  NewParentObjectPool(const NewParentObjectPool&) = delete;
  NewParentObjectPool& operator=(const NewParentObjectPool&) = delete;

  // The next copy, active; null only when the template cannot be built.
  engine::GameObject* CreateObject();
  // Takes a copy back: unparented, last in line, inactive. Null, and a copy already waiting, are ignored.
  void DestroyObject(engine::GameObject* objToDestroy);
  // Destroys every copy that is waiting in the pool.
  void ClearPool();

  int startCount;
  int addCount;
  int maxCount;
  std::shared_ptr<const engine::Template> templateObject;
  std::vector<engine::Handle<engine::GameObject>> poolOfObjects;  // waiting copies, the next one first

 private:
  void Grow(int count);
};
