/*
 * Looks up the first group of the asked type and hands its steps, duration and completion to
 * PlayGroup, with a flag that is true for Enable.
 */
#include "game/ui/NewvsUIsPagesAnimators.h"

#include <algorithm>
#include <utility>

void NewvsUIsPagesAnimators::RunAnimation(NewvUIEDAnimatorData::AniType _aniType, Completion _action) {
  auto group = std::find_if(DataList.begin(), DataList.end(),
                            [&](const NewvUIEDAnimatorData& d) { return d.aniType == _aniType; });
  if (group == DataList.end() || !group->InfoList) {
    if (_action) _action();
    return;
  }
  PlayGroup(*group->InfoList, group->AnimationTime, std::move(_action),
            _aniType == NewvUIEDAnimatorData::AniType::Enable);
}
