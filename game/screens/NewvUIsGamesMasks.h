#pragma once
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "game/ui/NewParentUIPage.h"

namespace engine {
class Text;
}

// A full-screen layer in the fixed layer, above the game page and below the pop-ups, while a tool waits for
// its target; its hint names the tool and how to cancel. A tap on it (anywhere but what was lifted above it)
// runs the cancel action handed over as page data, as Escape does through the mask's own button.
class NewvUIsGamesMasks : public NewParentUIPage {
 public:
  using CancelAction = std::function<void()>;
  // Page data of a tool's showing.
  struct ArmedTool {
    std::string name;  // as the hint names it: "hammer", "rainbow"
    CancelAction cancel;
  };

  NewvUIsGamesMasks();

  std::string TemplatePathName() override { return "Prefabs/UI/NewvUIsGamesMasks"; }
  void OnCreate() override;
  void OnEnter() override;

  static std::string Hint(const std::string& tool);

 private:
  void OnCancel();

  engine::Handle<engine::Text> hintText;
};
