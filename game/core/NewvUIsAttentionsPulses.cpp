/*
 * Scales the object along a raised cosine while enabled and puts it back to rest when switched
 * off.
 */
#include "game/core/NewvUIsAttentionsPulses.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void NewvUIsAttentionsPulses::SetPlaying(bool on) {
  SetEnabled(on);
  if (!on) transform().SetLocalScale(engine::Vec3::One());
}

void NewvUIsAttentionsPulses::Update() {
  time = std::fmod(time + engine::Time::DeltaTime(), Period);
  // At 0.55 seconds the cosine is -1, so wave is 1 and the scale peaks at 1.12.
  const float wave = (1 - std::cos(2 * std::numbers::pi_v<float> * time / Period)) / 2;
  const float s = 1 + Amount * wave;
  transform().SetLocalScale({s, s, 1});
}

void NewvUIsAttentionsPulses::OnDisable() { transform().SetLocalScale(engine::Vec3::One()); }
