#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

// Cycles the image of its first child through `Sprites`, one step a click.
class NewvsUIsSpritessWitchs : public engine::Component, public engine::IPointerClickHandler {
 public:
  std::vector<std::shared_ptr<engine::Sprite>> Sprites;
  engine::Handle<engine::Image> image;  // of the first child, taken when created
  int SpriteState = 0;                  // index into Sprites
  std::function<void(int)> pointerCallback;

  void OnPointerClick(engine::PointerEventData& data) override;

 protected:
  void OnCreate() override;
  void Start() override;

 private:
  void ShowSprite();
};
