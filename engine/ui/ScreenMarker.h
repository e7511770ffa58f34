#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Image;
class Sprite;

// Marks another object's rectangle on a screen overlay of its own: a frame (the keyboard focus, the board
// cursor) or a soft fill whose opacity pulses (a hint). The marker follows its target every frame, so it
// stays on a button that animates, and hides itself while the target is gone, inactive or off every canvas.
// It never takes the pointer. The overlay survives scene loads; the target is held weakly.
class ScreenMarker : public Component {
 public:
  enum class Style { Frame, Fill };

  static constexpr float FrameThickness = 10;  // reference units (1300 x 2208 screen)
  static constexpr float FrameMargin = 8;      // reference units around the target
  static constexpr float PulsePeriod = 1.2f;   // seconds of unscaled time of one fill pulse
  static constexpr int PulseSteps = 12;        // opacities between the faintest and the softest fill

  // A new marker on an overlay at `sortingOrder`, with nothing to mark yet.
  static ScreenMarker* Create(const std::string& name, Style style, Color color, int sortingOrder);

  // Style::Fill: draws `sprite` (a soft glow, say) instead of a plain rectangle, grown by `grow` of the
  // target's size on every side.
  void SetFillSprite(std::shared_ptr<Sprite> sprite, float grow);
  void SetTarget(GameObject* target);
  GameObject* Target() const { return target.Get(); }
  // Marked now: a live, active target on screen.
  bool Showing() const;

 protected:
  void LateUpdate() override;

 private:
  void Build(Style style, Color color);
  // Places the marker over the target; false when it cannot be placed.
  bool Place();
  void Pulse();

  Style style = Style::Frame;
  Color color;
  Handle<GameObject> target;
  Handle<GameObject> body;  // the marker's drawn rectangle, sized to the target each frame
  Handle<Image> fill;       // Style::Fill only
  float pulseTime = 0;      // seconds since the target was set
  float fillGrow = 0;       // of the target's size, on every side
};

}  // namespace engine
