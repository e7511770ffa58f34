/*
 * Reacts to the press itself, so the object disappears without waiting for release.
 */
#include "game/ui/NewvUIsDownsHides.h"

#include "engine/core/GameObject.h"

void NewvUIsDownsHides::OnPointerDown(engine::PointerEventData&) { gameObject().SetActive(false); }
