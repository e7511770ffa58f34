/*
 * Hands `Url` to the system browser on a click and logs a warning when that fails.
 */
#include "game/ui/NewvsUIsOpensURLs.h"

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"

void NewvsUIsOpensURLs::OnPointerClick(engine::PointerEventData&) {
  if (!engine::Browser::Open(Url)) engine::Log::Warning("[UI] Could not open " + Url);
}
