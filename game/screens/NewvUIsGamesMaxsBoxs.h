#pragma once
#include <array>
#include <string>

#include "engine/core/Handle.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/screens/NewvUIsGamesAutosCloses.h"

namespace engine {
class Image;
}

// The pop-up of a new highest number during a game.
class NewvUIsGamesMaxsBoxs : public NewvUIsGamesAutosCloses {
 public:
  // The highest numbers that earn this pop-up.
  static constexpr const std::array<int, 9>& NewNumberList = NewvMergesItemControllers::NewNumberList;

  NewvUIsGamesMaxsBoxs();

  std::string TemplatePathName() override { return "Prefabs/UI/NewvUIsGamesMaxsBoxs"; }
  void OnCreate() override;

  static bool IsRewardedNumber(int number);

  engine::Handle<engine::Image> numberImage;

 protected:
  void SetContent() override;
  void Finish() override;
};
