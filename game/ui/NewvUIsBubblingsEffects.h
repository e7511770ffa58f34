#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

// A background of bubbles rising from below, each with a random picture, scale, start x, life time and
// spin, fading to half opacity over its life. Bubble images are pooled under the component's object; the
// child "Bubble" (an image) is the template they copy.
class NewvUIsBubblingsEffects : public engine::Component {
 public:
  static constexpr const char* TemplateChildName = "Bubble";
  static constexpr int InitialPool = 10;
  static constexpr int PoolGrowth = 5;

  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  float intervalTime = 3;           // upper bound of the pause between bubbles, seconds
  float horizontalDeviation = 600;  // start x within [-deviation, deviation], canvas units
  float minScale = 0.3f;
  float maxScale = 1;
  float moveDistance = 2208;  // rise beyond the bubble's own height, canvas units
  float minDuration = 3;      // life time, seconds
  float maxDuration = 7;
  float minAngle = 10;  // spin, degrees per second
  float maxAngle = 20;

  int LiveCount() const { return static_cast<int>(live.size()); }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct Bubble {
    engine::Handle<engine::Image> image;
    float age = 0;       // seconds
    float duration = 0;  // seconds
    float speed = 0;     // canvas units per second
    float spin = 0;      // degrees per second
  };

  void Grow(int count);
  void Spawn();
  void Retire(std::size_t liveIndex);
  engine::Routine Schedule();

  engine::Handle<engine::Image> bubbleTemplate;
  std::vector<engine::Handle<engine::Image>> pool;
  std::vector<Bubble> live;
};
