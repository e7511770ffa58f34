#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Text;

// Where a panel element sits in its parent.
struct PanelPlacement {
  Vec2 anchorMin;
  Vec2 anchorMax;
  Vec2 sizeDelta;          // reference pixels
  Vec2 position;           // reference pixels from the anchors
  Vec2 pivot{0.5f, 0.5f};
};

// The pieces that panels built in code (the SDK's and the host's overlays) are drawn with, so they look alike.
class PanelWidgets {
 public:
  using Placement = PanelPlacement;
  static constexpr Placement Stretched{{0, 0}, {1, 1}, {0, 0}, {0, 0}};
  static constexpr Color Ink{0.12f, 0.12f, 0.12f, 1};
  static constexpr Color CardColor{0.97f, 0.98f, 1, 1};
  static constexpr Color MaskColor{0, 0, 0, 0.6f};

  static GameObject* Element(const char* name, GameObject* parent, const Placement& at);
  static void Fill(GameObject* object, Color color);
  static Text* Label(GameObject* object, std::string text, int size, Color color);
  // A filled button with a centred label of `textSize` pixels in its child "Text".
  static GameObject* Button(const char* name, GameObject* parent, const Placement& at, Color color,
                            const std::string& text, Color textColor, std::function<void()> clicked,
                            int textSize = 44);
};

}  // namespace engine
