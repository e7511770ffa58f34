#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "game/ui/NewvUIsAnimatorsInfo.h"

// Runs authored steps: each waits its delay, sets its start value and tweens to the end value on the scaled
// clock. A group's completion runs once, AnimationTime after it started; it does not wait for the steps.
class NewParentNewvUIsAnimators : public engine::Component {
 public:
  using Completion = std::function<void()>;

  void RunAnimation(const NewvUIsAnimatorsInfo& animationInfo);

 protected:
  // Starts every step, then completes after `animationTime` seconds (scaled) on an owned timer. An entrance
  // is played in the share of its time that reduced motion leaves it.
  void PlayGroup(const std::vector<NewvUIsAnimatorsInfo>& steps, float animationTime, Completion completion,
                 bool entrance = false);

 private:
  void Fade(engine::GameObject& target, const NewvUIsAnimatorsInfo& info);
};
