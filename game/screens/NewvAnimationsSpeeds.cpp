/*
 * Works out the time scale afresh each frame from the pages that are open, and writes it to the
 * engine only when it differs from the current one.
 */
#include "game/screens/NewvAnimationsSpeeds.h"

#include "engine/core/Time.h"
#include "game/core/NewGamesManagers.h"
#include "game/screens/NewvsUIsGamesRuns.h"
#include "game/screens/NewvUIsGamesPauses.h"
#include "game/screens/NewvsUIsGameShops.h"
#include "game/screens/NewvsUIsGamesResurrections.h"
#include "game/core/NewvAccessibilitysPrefs.h"
#include "game/ui/NewvsUIsManagers.h"

namespace {

// A page the manager does not have counts as closed, just like an inactive one.
template <typename T>
bool Open(const NewvsUIsManagers& pages) {
  const T* page = pages.GetPage<T>();
  return page && page->isActive();
}

}  // namespace

float NewvAnimationsSpeeds::ScaleNow() {
  const NewvsUIsManagers* pages = NewvsUIsManagers::Existing();
  if (!pages) return 1;
  const NewvsUIsGamesRuns* run = pages->GetPage<NewvsUIsGamesRuns>();
  // The null test comes first, as InRound() is called on the page.
  if (!run || !run->InRound() || NewGamesManagers::Instance().isRevice) return 1;
  if (Open<NewvsUIsGamesResurrections>(*pages) || Open<NewvUIsGamesPauses>(*pages) ||
      Open<NewvsUIsGameShops>(*pages)) {
    return 1;
  }
  return NewvAccessibilitysPrefs::Speed();
}

// Set every frame, so it follows the pages and the choice from the next frame on.
void NewvAnimationsSpeeds::Update() {
  const float scale = ScaleNow();
  if (engine::Time::TimeScale() != scale) engine::Time::SetTimeScale(scale);
}

// The scale belongs to the engine and would outlast this component, leaving later screens at the
// round's speed.
void NewvAnimationsSpeeds::OnDestroy() { engine::Time::SetTimeScale(1); }
