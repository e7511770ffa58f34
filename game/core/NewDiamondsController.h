#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/core/NewBaseController.h"

// A board diamond on its way to the diamond counter.
class NewDiamondsController : public NewBaseController, public std::enable_shared_from_this<NewDiamondsController> {
 public:
  static std::shared_ptr<NewDiamondsController> Create(engine::GameObject* object);

  void RunAnimation(const std::string& animName, std::function<void()> cb);
  void OnRelease() override;
};
