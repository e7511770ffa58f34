/*
 * Walks the active pages from the last entry back to the first and returns the first name that
 * does not let taps through. A name whose page or page object cannot be found counts as blocking,
 * so it is returned, not skipped.
 */
#include "game/screens/NewvUIsTopsPages.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/NewGamesAutomations.h"
#include "game/ui/NewvsUIsManagers.h"

bool NewvUIsTopsPages::LetsTapsThrough(const std::string& name) {
  NewvsUIsManagers* manager = NewvsUIsManagers::Existing();
  NewParentUIPage* shown = manager ? manager->GetPage(name) : nullptr;
  engine::GameObject* object = shown ? shown->pageObject.Get() : nullptr;
  return object && !engine::CanvasGroup::Of(*object).blocksRaycasts;
}

std::string NewvUIsTopsPages::Name() {
  const auto pages = NewGamesAutomations::ActivePages();
  for (auto shown = pages.rbegin(); shown != pages.rend(); ++shown) {
    const std::string name = shown->get<std::string>();
    if (!LetsTapsThrough(name)) return name;
  }
  return "";
}
