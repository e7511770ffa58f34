#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Turns its object constantly about its local axes.
class NewvsUIsSelfsRotates : public engine::Component {
 public:
  engine::Vec3 angle;  // degrees per second, per axis

 protected:
  void Update() override;
};
