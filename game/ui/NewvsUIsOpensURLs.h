#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

// A link: a click opens `Url` in the system browser.
class NewvsUIsOpensURLs : public engine::Component, public engine::IPointerClickHandler {
 public:
  std::string Url;

  void OnPointerClick(engine::PointerEventData& data) override;
};
