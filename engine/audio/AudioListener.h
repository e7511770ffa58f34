#pragma once
#include "engine/core/Component.h"

namespace engine {

// The one ear of the scene: its volume scales every source. A second enabled listener is reported as a
// warning and the first one stays in charge.
class AudioListener : public Component {
 public:
  static float Volume() { return volume; }
  static void SetVolume(float value);
  static int EnabledCount();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline float volume = 1;  // 0..1
};

}  // namespace engine
