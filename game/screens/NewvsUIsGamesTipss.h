#pragma once
#include <any>
#include <string>

#include "engine/core/Handle.h"
#include "game/ui/NewParentUIPage.h"

namespace engine {
class Text;
}

// A pop-up with one message, handed over as page data; a tap on its card closes it. Self-closing pop-ups wait
// while it is open, so none covers the message.
class NewvsUIsGamesTipss : public NewParentUIPage {
 public:
  NewvsUIsGamesTipss();

  std::string TemplatePathName() override { return "Prefabs/UI/UIGameTips"; }
  void OnCreate() override;
  void OnEnter() override;
  bool HoldsPopUps() const override { return true; }

  // The page data as text: a string as it is, a number in decimal, anything else (or nothing) as "".
  static std::string DataText(const std::any& value);

  engine::Handle<engine::Text> tipsText;
};
