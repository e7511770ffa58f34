#pragma once
#include <functional>
#include <string>

#include "game/ui/NewParentUIPage.h"

// A full-screen layer in the fixed layer, above the game page and below the pop-ups, while a tool waits for
// its target; it says how to cancel. A tap on it (anywhere but what was lifted above it) runs the cancel
// action handed over as page data, as Escape does through the mask's own button.
class NewvUIsGamesMasks : public NewParentUIPage {
 public:
  using CancelAction = std::function<void()>;

  NewvUIsGamesMasks();

  std::string TemplatePathName() override { return "Prefabs/UI/NewvUIsGamesMasks"; }
  void OnCreate() override;

 private:
  void OnCancel();
};
