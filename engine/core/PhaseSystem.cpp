/*
 * Adds a callback to an engine phase; only that callback holds the sentinel strongly, so once it
 * is dropped the weak pointer expires and Register works again.
 */
#include "engine/core/PhaseSystem.h"

#include <utility>

namespace engine {

PhaseSystem::PhaseSystem(FramePhase phase, std::function<void()> run, std::function<void()> onForgotten)
    : phase(phase), run(std::move(run)), onForgotten(std::move(onForgotten)) {}

void PhaseSystem::Register() {
  if (IsRegistered()) return;
  auto owned = std::make_shared<Sentinel>();
  owned->onForgotten = onForgotten;
  sentinel = owned;
  Engine::AddSystem(phase, [owned, fn = run] { fn(); });
}

}  // namespace engine
