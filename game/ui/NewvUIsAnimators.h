#pragma once
#include <string>
#include <vector>

#include "game/ui/NewParentNewvUIsAnimators.h"
#include "game/ui/NewvUIsAnimatorsData.h"

// Named animations authored with a template ("Init", "Appear", "Narrow", ...), played by game code.
class NewvUIsAnimators : public NewParentNewvUIsAnimators {
 public:
  std::vector<NewvUIsAnimatorsData> DataList;

  static constexpr const char* EntranceName = "Enable";  // the group that brings a pop-up in

  // Plays the first group of that name; `_action` runs once: after the group's AnimationTime, or at once
  // when there is no such group or it has no steps.
  void RunAnimation(const std::string& _animatorName, Completion _action);
  using NewParentNewvUIsAnimators::RunAnimation;
};
