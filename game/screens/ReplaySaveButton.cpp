/*
 * Holds a copy of the round's record from Show until the first tap, which writes it through
 * ReplayLibrary and reports the outcome. Attach must come first, since Show and Save work on the
 * handles it finds.
 */
#include "game/screens/ReplaySaveButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/ReplayLibrary.h"
#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/screens/NewvsUIsGamesResults.h"

using W = NewvUIsPagesWidgets;

void ReplaySaveButton::Attach(engine::Transform* root, NewvsUIsGamesResults& page) {
  button = W::FindOptional<engine::Button>(root, ButtonPath);
  where = W::FindOptional<engine::Text>(root, TextPath);
  // The tap reaches this object through the page's replaySave member, not through a captured
  // pointer.
  W::Bind(button.Get(), page, [](NewvsUIsGamesResults& shown) { shown.replaySave.Save(); });
}

void ReplaySaveButton::Show(const std::optional<RoundRecord>& record) {
  shown = record;
  W::SetShown(button.Get(), shown.has_value());
  W::SetInteractable(button.Get(), true);
  if (engine::Text* text = where.Get()) text->SetText("");
}

void ReplaySaveButton::Save() {
  if (!shown) return;
  const std::optional<std::filesystem::path> path = ReplayLibrary::Save(*shown);
  // Dropped even when saving failed, so another attempt needs a new Show.
  shown.reset();
  W::SetInteractable(button.Get(), false);
  if (engine::Text* text = where.Get()) {
    text->SetText(path ? "Replay saved to " + path->string() : std::string("The replay could not be saved"));
  }
}
