/*
 * Finds the page under the Run key; dynamic_cast turns a missing page, or one without this
 * interface, into null.
 */
#include "game/core/NewGamesRoundPage.h"

#include "game/core/NewGamesPageKeys.h"
#include "game/ui/NewvsUIsManagers.h"

NewGamesRoundPage* NewGamesRoundPage::Find() {
  return dynamic_cast<NewGamesRoundPage*>(NewvsUIsManagers::Instance().GetPage(NewGamesPageKeys::Run));
}
