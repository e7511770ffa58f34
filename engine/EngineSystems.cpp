/*
 * Hooks the registration into engine start through a function-local static, so repeated calls
 * subscribe once; the separate running check covers an engine started earlier.
 */
#include "engine/EngineSystems.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystems.h"

namespace engine {
namespace {

void RegisterAll() {
  UiSystems::Register();
  TweenManager::RegisterSystem();
}

}  // namespace

void EngineSystems::Install() {
  static const bool subscribed = (Engine::Started.Subscribe(&RegisterAll), true);
  (void)subscribed;
  if (Engine::IsInitialised()) RegisterAll();
}

}  // namespace engine
