#pragma once

// The app's scenes: scene 0 is the game's only scene.
class AppScenes {
 public:
  // Registers every scene with the engine; call after Engine::Init (Shutdown forgets them).
  static void Register();

 private:
  static void BuildGameScene();
};
