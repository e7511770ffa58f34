#pragma once

namespace engine {

class GameObject;

// Makes an object the root of a screen-overlay canvas that survives scene loads: sorted at `sortingOrder`,
// scaled like the game's pages (1300 x 2208, expand) and taking the pointer. Panels built in code use it.
class OverlayCanvas {
 public:
  static void Make(GameObject* root, int sortingOrder);
};

}  // namespace engine
