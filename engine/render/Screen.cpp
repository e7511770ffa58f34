/*
 * Reports the screen size from the first source that applies: a live override, the window, then
 * the headless size. Each query reads the size again through Refresh, which raises both this
 * revision and the scene's when it differs from the last one seen. A change of size is therefore
 * noticed at the next query, not when it happens.
 */
#include "engine/render/Screen.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneRevision.h"

namespace engine {
namespace {

int headlessWidth = Screen::DefaultHeadlessWidth;
int headlessHeight = Screen::DefaultHeadlessHeight;
bool overridden = false;
int overrideWidth = 0;
int overrideHeight = 0;
int seenWidth = 0;
int seenHeight = 0;
std::uint64_t revision = 1;

void CurrentSize(int& w, int& h) {
  if (overridden) {
    w = overrideWidth;
    h = overrideHeight;
    return;
  }
  if (SDL_Window* window = Engine::Window()) {
    SDL_GetWindowSize(window, &w, &h);
    return;
  }
  w = headlessWidth;
  h = headlessHeight;
}

}  // namespace

void Screen::Refresh() {
  int w = 0;
  int h = 0;
  CurrentSize(w, h);
  if (w != seenWidth || h != seenHeight) {
    seenWidth = w;
    seenHeight = h;
    ++revision;
    SceneRevision::Bump();
  }
}

int Screen::Width() {
  Refresh();
  return seenWidth;
}

int Screen::Height() {
  Refresh();
  return seenHeight;
}

std::uint64_t Screen::Revision() {
  Refresh();
  return revision;
}

void Screen::SetHeadlessSize(int width, int height) {
  headlessWidth = std::max(width, 1);
  headlessHeight = std::max(height, 1);
}

// Keeps the state it replaces, so overrides nest when they end in reverse order: one of 800 x 600
// inside one of 400 x 300 gives 400 x 300 back.
Screen::Override::Override(int width, int height)
    : previousWidth(overrideWidth), previousHeight(overrideHeight), hadPrevious(overridden) {
  overridden = true;
  overrideWidth = std::max(width, 1);
  overrideHeight = std::max(height, 1);
}

Screen::Override::~Override() {
  overridden = hadPrevious;
  overrideWidth = previousWidth;
  overrideHeight = previousHeight;
}

}  // namespace engine
