#pragma once

namespace engine {

// Registers the engine's components with their template fields (see docs/templates.md).
class EngineComponentTypes {
 public:
  static void RegisterAll();
};

}  // namespace engine
