#pragma once
#include <vector>

#include "game/ui/NewParentNewvUIsAnimators.h"
#include "game/ui/NewvUIEDAnimatorData.h"

// The enable and disable animations of a page, played by the page framework on every show and hide.
class NewvsUIsPagesAnimators : public NewParentNewvUIsAnimators {
 public:
  std::vector<NewvUIEDAnimatorData> DataList;

  // Plays the first group of that type; `_action` runs once: after the group's AnimationTime (also for an
  // empty step list), or at once when there is no such group or no step list at all.
  void RunAnimation(NewvUIEDAnimatorData::AniType _aniType, Completion _action);
  using NewParentNewvUIsAnimators::RunAnimation;
};
