/*
 * Declares a pop-up that supplies the content and the finish its self-closing base leaves open,
 * and keeps a handle to the text it fills.
 */
#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "game/screens/NewvUIsGamesAutosCloses.h"

namespace engine {
class Text;
}

// The level-up pop-up during a game.
class NewvUIsGamesLeveslUps : public NewvUIsGamesAutosCloses {
 public:
  NewvUIsGamesLeveslUps();

  std::string TemplatePathName() override { return "Prefabs/UI/UIGameLevelUp"; }
  void OnCreate() override;

  engine::Handle<engine::Text> levelText;

 protected:
  void SetContent() override;
  void Finish() override;
};
