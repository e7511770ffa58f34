/*
 * Ties the UI to the frame loop with two phase systems, one for queued pointer events and one for
 * drawing, and passes each SDL event to the event system, then the renderer.
 */
#include "engine/ui/UiSystems.h"

#include "engine/core/Engine.h"
#include "engine/core/PhaseSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRenderer.h"

namespace engine {
namespace {

Event<const SDL_Event&>::Token sdlToken = 0;

PhaseSystem& PointerPhase() {
  static PhaseSystem system(
      FramePhase::PointerEvents, [] { EventSystem::ProcessQueued(); },
      [] {
        Engine::SdlEvent.Unsubscribe(sdlToken);
        sdlToken = 0;
        EventSystem::Reset();
      });
  return system;
}

PhaseSystem& DrawPhase() {
  static PhaseSystem system(FramePhase::LayoutAndDraw, [] { UiRenderer::Frame(); }, [] { UiRenderer::Reset(); });
  return system;
}

}  // namespace

void UiSystems::Register() {
  if (!PointerPhase().IsRegistered()) {
    PointerPhase().Register();
    // Zero means no subscription. A token left from an earlier registration is dropped first, or
    // each event would be handled twice.
    if (sdlToken) Engine::SdlEvent.Unsubscribe(sdlToken);
    sdlToken = Engine::SdlEvent.Subscribe([](const SDL_Event& e) {
      EventSystem::HandleSdlEvent(e);
      UiRenderer::HandleSdlEvent(e);
    });
  }
  DrawPhase().Register();
}

}  // namespace engine
