#pragma once
#include <memory>

#include "engine/core/Component.h"

class NewvMergesItemControllers;

// Marks a cell's object as a drop target for cards and leads back to the cell.
class NewvMergesRaycasts : public engine::Component {
 public:
  std::weak_ptr<NewvMergesItemControllers> mergeItem;

  std::shared_ptr<NewvMergesItemControllers> Cell() const { return mergeItem.lock(); }
};
