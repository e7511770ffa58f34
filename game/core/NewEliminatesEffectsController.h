#pragma once
#include <memory>

#include "game/core/NewBaseController.h"

// The flash where a cell was removed by a tool; it recycles itself after EliminateTime.
class NewEliminatesEffectsController : public NewBaseController,
                                       public std::enable_shared_from_this<NewEliminatesEffectsController> {
 public:
  static constexpr float EliminateTime = 0.9f;  // seconds shown

  static std::shared_ptr<NewEliminatesEffectsController> Create(engine::GameObject* object);

  void OnRelease() override;
};
