#pragma once
#include "engine/core/Component.h"

// A gentle, endless scale pulse that asks for attention (the tool buttons while the hand runs low). It runs
// while the component is enabled; disabling it puts the scale back to 1. Driven per frame, not by tweens,
// so an idle board has no pending tween.
class NewvUIsAttentionsPulses : public engine::Component {
 public:
  static constexpr float Period = 1.1f;   // seconds of one pulse
  static constexpr float Amount = 0.12f;  // peak growth over the resting scale

  void SetPlaying(bool on);
  bool Playing() const { return Enabled(); }

 protected:
  void OnEnable() override { time = 0; }
  void Update() override;
  void OnDisable() override;

 private:
  float time = 0;  // scaled seconds into the pulse
};
