#pragma once
#include "engine/core/Component.h"

namespace engine {

// Touch receiver of a canvas: the graphics whose nearest canvas is on this object take pointer rays only
// while it is enabled. Adding or removing one at run time (a lifted object) takes effect at once.
class GraphicRaycaster : public Component {};

}  // namespace engine
