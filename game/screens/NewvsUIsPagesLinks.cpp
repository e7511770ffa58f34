/*
 * Binds a given button to a request for the statistics or accessibility page, so callers need not
 * include the headers of the pages they lead to.
 */
#include "game/screens/NewvsUIsPagesLinks.h"

#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/screens/NewvsUIsGamesAccessibility.h"
#include "game/screens/NewvsUIsGamesStatistics.h"
#include "game/ui/NewvsUIsManagers.h"

void NewvsUIsPagesLinks::BindStatistics(engine::Button* button) {
  NewvUIsPagesWidgets::Bind(button, [] { NewvsUIsManagers::Instance().ShowPage<NewvsUIsGamesStatistics>(); });
}

void NewvsUIsPagesLinks::BindAccessibility(engine::Button* button) {
  NewvUIsPagesWidgets::Bind(button, [] { NewvsUIsManagers::Instance().ShowPage<NewvsUIsGamesAccessibility>(); });
}
