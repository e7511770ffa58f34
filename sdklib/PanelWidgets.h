#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace velto_local {

// The pieces the library's built-in panels are drawn with, so that they look alike.
class PanelWidgets {
 public:
  struct Placement {
    engine::Vec2 anchorMin;
    engine::Vec2 anchorMax;
    engine::Vec2 sizeDelta;  // reference pixels
    engine::Vec2 position;   // reference pixels from the anchors
  };
  static constexpr Placement Stretched{{0, 0}, {1, 1}, {0, 0}, {0, 0}};
  static constexpr engine::Color Ink{0.12f, 0.12f, 0.12f, 1};
  static constexpr engine::Color CardColor{0.97f, 0.98f, 1, 1};
  static constexpr engine::Color MaskColor{0, 0, 0, 0.6f};

  static engine::GameObject* Element(const char* name, engine::GameObject* parent, const Placement& at);
  static void Fill(engine::GameObject* object, engine::Color color);
  static engine::Text* Label(engine::GameObject* object, std::string text, int size, engine::Color color);
  // A filled button with a centred label in its child "Text".
  static engine::GameObject* Button(const char* name, engine::GameObject* parent, const Placement& at,
                                    engine::Color color, const std::string& text, engine::Color textColor,
                                    std::function<void()> clicked);
};

}  // namespace velto_local
