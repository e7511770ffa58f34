/*
 * Registers the UI framework's components first, then adds the attention pulse under its own class
 * name.
 */
#include "game/core/NewGamesTemplateComponents.h"

#include "engine/ui/ComponentRegistry.h"
#include "game/core/NewvUIsAttentionsPulses.h"
#include "game/ui/NewvUIsTemplateComponents.h"

void NewGamesTemplateComponents::Register() {
  NewvUIsTemplateComponents::Register();
  engine::ComponentRegistry::Register<NewvUIsAttentionsPulses>("NewvUIsAttentionsPulses");
}
