#pragma once
#include <functional>
#include <memory>

#include "engine/core/Engine.h"

namespace engine {

// A per-frame system of an engine room, registered by EngineSystems at the start of every engine run. It
// notices when the engine forgets it (Engine::Shutdown drops every system): the registered callback owns a
// sentinel, whose death drops the state tied to that engine run.
class PhaseSystem {
 public:
  // `onForgotten` runs when the engine drops the system (the end of an engine run).
  PhaseSystem(FramePhase phase, std::function<void()> run, std::function<void()> onForgotten = {});
  PhaseSystem(const PhaseSystem&) = delete;
  PhaseSystem& operator=(const PhaseSystem&) = delete;

  // Registers the system when it is not registered (any more).
  void Register();
  bool IsRegistered() const { return !sentinel.expired(); }

 private:
  struct Sentinel {
    std::function<void()> onForgotten;
    ~Sentinel() {
      if (onForgotten) onForgotten();
    }
  };

  FramePhase phase;
  std::function<void()> run;
  std::function<void()> onForgotten;
  std::weak_ptr<Sentinel> sentinel;
};

}  // namespace engine
