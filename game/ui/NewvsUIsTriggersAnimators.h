#pragma once
#include "game/ui/NewvsUIsPagesAnimators.h"

// Page animations on a part of a page (authored like the page's own); the page framework plays them with
// the page's enable and disable animations.
class NewvsUIsTriggersAnimators : public NewvsUIsPagesAnimators {};
