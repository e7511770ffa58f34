#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "game/screens/NewvUIsGamesAutosCloses.h"

namespace engine {
class Text;
}

// The new best score pop-up of the Over state; when it has gone it asks for the Over state again, which
// then opens the results.
class NewvUIsGamesNewsRecords : public NewvUIsGamesAutosCloses {
 public:
  NewvUIsGamesNewsRecords();

  std::string TemplatePathName() override { return "prefabs/ui/UIGameNewRecord"; }
  void OnCreate() override;

  engine::Handle<engine::Text> scorelText;

 protected:
  void SetContent() override;
  void Finish() override;
};
