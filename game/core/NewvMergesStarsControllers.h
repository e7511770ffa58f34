#pragma once
#include <array>
#include <functional>
#include <memory>

#include "engine/core/Handle.h"
#include "game/core/NewBaseController.h"

namespace engine {
class CanvasGroup;
}

// The stars that fly from a merged cell to the hand when the merge earned a card: four images appear one
// after the other, then shrink and fly to `effectFrame`; the last one's arrival ends the flight.
class NewvMergesStarsControllers : public NewBaseController,
                                   public std::enable_shared_from_this<NewvMergesStarsControllers> {
 public:
  using Action = std::function<void()>;

  static constexpr float AppearTimes = 0.3f;      // seconds of an image's appearance
  static constexpr float AppearInterval = 0.15f;  // seconds between two images
  static constexpr float DisappearTimes = 0.5f;   // seconds of an image's flight
  static constexpr float ReparentTime = 0.75f;    // seconds before the star moves under effectFrame

  static std::shared_ptr<NewvMergesStarsControllers> Create(engine::GameObject* object, engine::GameObject* effectParent);

  void RunAnimation(Action _action);
  void OnRelease() override;

 private:
  void StartImage(int index, const std::shared_ptr<int>& arrived, const Action& done);

  std::array<engine::Handle<engine::GameObject>, 4> images;  // image01 ... image04, children 0 to 3
  engine::Handle<engine::GameObject> effectFrame;             // where the stars fly to
};
