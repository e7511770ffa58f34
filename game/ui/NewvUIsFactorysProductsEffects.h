#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// A marker that bobs up and down for ever, starting half a second after it is created.
class NewvUIsFactorysProductsEffects : public engine::Component {
 public:
  static constexpr float StartDelay = 0.5f;  // seconds
  static constexpr float LegSeconds = 0.8f;
  static constexpr engine::Vec2 Low{169, 145};
  static constexpr engine::Vec2 High{169, 175};

 protected:
  void OnCreate() override;
};
