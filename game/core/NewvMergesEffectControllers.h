#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/core/NewBaseController.h"

// The burst over a cell that took a new number: it shows the number and goes when its animation ends.
class NewvMergesEffectControllers : public NewBaseController,
                                    public std::enable_shared_from_this<NewvMergesEffectControllers> {
 public:
  static std::shared_ptr<NewvMergesEffectControllers> Create(engine::GameObject* object, int number);

  // Plays `_name`, then `_action` (when given), then recycles itself.
  void RunAnimation(const std::string& _name, std::function<void()> _action);
  void OnRelease() override;
};
