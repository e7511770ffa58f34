#pragma once
#include <string>

#include "game/ui/NewParentUIPage.h"

// A full-screen layer in the fixed layer, above the game page and below the pop-ups, while a tool waits for
// its target. It has no behaviour of its own.
class NewvUIsGamesMasks : public NewParentUIPage {
 public:
  NewvUIsGamesMasks();

  std::string TemplatePathName() override { return "Prefabs/UI/NewvUIsGamesMasks"; }
};
