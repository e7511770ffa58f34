/*
 * Looks up a group of steps by name and hands it to PlayGroup, or completes at once when there is
 * nothing to play.
 */
#include "game/ui/NewvUIsAnimators.h"

#include <algorithm>
#include <utility>

void NewvUIsAnimators::RunAnimation(const std::string& _animatorName, Completion _action) {
  auto group = std::find_if(DataList.begin(), DataList.end(),
                            [&](const NewvUIsAnimatorsData& d) { return d.AnimatorName == _animatorName; });
  if (group == DataList.end() || !group->InfoList || group->InfoList->empty()) {
    if (_action) _action();
    return;
  }
  // The last argument tells PlayGroup whether this is the entrance group.
  PlayGroup(*group->InfoList, group->AnimationTime, std::move(_action), _animatorName == EntranceName);
}
