#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

// List-item factory: copies of the hidden `item` under `parent`, each named after its index.
class NewvUIsCommonsLists : public engine::Component {
 public:
  engine::Handle<engine::GameObject> item;    // template object, hidden at start
  engine::Handle<engine::GameObject> parent;  // where copies go

  // A new active copy named item name + index, at local scale 1; null without an item.
  engine::Transform* CreateItem(int index);
  template <typename T>
  engine::Transform* CreateItem(int index) {
    engine::Transform* created = CreateItem(index);
    if (created) created->gameObject().AddComponent<T>();
    return created;
  }

 protected:
  void OnCreate() override;
};
