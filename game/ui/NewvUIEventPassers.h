#pragma once
#include "engine/core/Component.h"

namespace engine {
class GameObject;
struct PointerEventData;
}  // namespace engine

// Lets a click on its object reach everything beneath it: the click is sent to every UI object under the
// pointer except the one the pointer hit (this overlay), frontmost first.
class NewvUIEventPassers : public engine::Component {
 protected:
  void OnCreate() override;

 private:
  void OnClick(engine::GameObject* sender, engine::PointerEventData* data);
  static inline bool passing = false;  // a click passed on never passes again (two passers would loop)
};
