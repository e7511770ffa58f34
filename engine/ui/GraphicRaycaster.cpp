/*
 * Ensures the UI systems as soon as a raycaster is created.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/ui/UiSystems.h"

namespace engine {

void GraphicRaycaster::OnCreate() { UiSystems::Ensure(); }

}  // namespace engine
