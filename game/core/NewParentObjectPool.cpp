/*
 * Keeps a queue of waiting copies: the constructor fills it, CreateObject takes from the front and
 * DestroyObject appends at the back. A copy that has been handed out is not tracked, so ClearPool
 * does not reach it.
 */
#include "game/core/NewParentObjectPool.h"

#include "engine/ui/Template.h"

NewParentObjectPool::NewParentObjectPool(std::shared_ptr<const engine::Template> templateObject_, int initialAmount,
                                         int allocationAmount, int maximumAmount)
    : NewParentObject(NewvObjectsEnums::Data),
      startCount(initialAmount),
      addCount(allocationAmount),
      maxCount(maximumAmount),
      templateObject(std::move(templateObject_)) {
  Grow(startCount);
}

void NewParentObjectPool::Grow(int count) {
  if (!templateObject) return;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* copy = templateObject->Instantiate();
    // A failed build ends the loop, so fewer than `count` copies may be added.
    if (!copy) return;
    copy->SetActive(false);
    poolOfObjects.emplace_back(copy);
  }
}

engine::GameObject* NewParentObjectPool::CreateObject() {
  // Copies destroyed behind the pool's back (a scene load) are skipped.
  std::erase_if(poolOfObjects, [](const auto& copy) { return !copy.Get() || copy->IsDestroyed(); });
  // An addCount of 0 or less still makes one copy, so that an empty pool can serve the request.
  if (poolOfObjects.empty()) Grow(addCount < 1 ? 1 : addCount);
  if (poolOfObjects.empty()) return nullptr;
  engine::GameObject* copy = poolOfObjects.front().Get();
  // The copy must leave the list here, since DestroyObject takes presence in the list to mean
  // already returned.
  poolOfObjects.erase(poolOfObjects.begin());
  copy->SetActive(true);
  return copy;
}

void NewParentObjectPool::DestroyObject(engine::GameObject* objToDestroy) {
  if (!objToDestroy) return;
  for (const auto& copy : poolOfObjects) {
    if (copy.Get() == objToDestroy) return;  // returned twice: it must not be handed out twice
  }
  objToDestroy->SetParent(nullptr, false);
  poolOfObjects.emplace_back(objToDestroy);
  objToDestroy->SetActive(false);
}

void NewParentObjectPool::ClearPool() {
  for (const auto& copy : poolOfObjects) engine::GameObject::Destroy(copy.Get());
  poolOfObjects.clear();
}
