#pragma once
#include "engine/core/Component.h"

namespace engine {

// Clips the drawing and the pointer rays of everything below it to its object's rectangle (as seen on
// the screen: the bounding box of its corners). Scroll view viewports carry one.
class RectMask2D : public Component {};

}  // namespace engine
