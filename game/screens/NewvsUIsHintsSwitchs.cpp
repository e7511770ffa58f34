/*
 * Adds a hints row to the settings page and keeps its two buttons in step with the stored setting.
 * A tap swaps the buttons and stores the new state, while Show only reads the state back. Build
 * has to run first, or there may be no row for Show to find.
 */
#include "game/screens/NewvsUIsHintsSwitchs.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Template.h"
#include "game/screens/NewvMergesBoardsHints.h"
#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/screens/NewvsUIsGamesSettings.h"

using W = NewvUIsPagesWidgets;

namespace {

void SetShownState(NewvsUIsGamesSettings& page, bool on) {
  engine::Transform* root = page.PageTransform();
  W::SetShown(W::FindOptional<engine::Button>(root, NewvsUIsHintsSwitchs::OpenPath), on);
  W::SetShown(W::FindOptional<engine::Button>(root, NewvsUIsHintsSwitchs::ClosePath), !on);
}

void Set(NewvsUIsGamesSettings& page, bool on) {
  SetShownState(page, on);
  NewvMergesBoardsHints::SetEnabled(on);
}

}  // namespace

void NewvsUIsHintsSwitchs::Build(NewvsUIsGamesSettings& page) {
  engine::Transform* root = page.PageTransform();
  if (!root) return;
  // An existing row is reused, so building twice on one UI object does not add a second row.
  if (!W::FindObject(root, "Row_Hints") && !engine::Template::Instantiate(TemplatePath, &root->gameObject())) {
    engine::Log::Error(std::string("[UI] the hints switch's template ") + TemplatePath + " is missing");
    return;
  }
  // The visible button stands for the current state, so tapping the open one turns hints off.
  W::Bind(W::FindOptional<engine::Button>(root, OpenPath), page, [](NewvsUIsGamesSettings& shown) { Set(shown, false); });
  W::Bind(W::FindOptional<engine::Button>(root, ClosePath), page, [](NewvsUIsGamesSettings& shown) { Set(shown, true); });
}

void NewvsUIsHintsSwitchs::Show(NewvsUIsGamesSettings& page) { SetShownState(page, NewvMergesBoardsHints::Enabled()); }
