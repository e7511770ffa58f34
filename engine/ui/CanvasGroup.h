#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneRevision.h"

namespace engine {

class GameObject;

// Opacity group: its alpha multiplies down the tree; with interactable false the controls below do not
// respond; with blocksRaycasts false nothing below is hit by pointer rays. ignoreParentGroups stops the
// walk to groups further up.
class CanvasGroup : public Component {
 public:
  float Alpha() const { return alpha; }
  void SetAlpha(float value);
  bool Interactable() const { return interactable; }
  void SetInteractable(bool value) { interactable = value; }
  bool BlocksRaycasts() const { return blocksRaycasts; }
  void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }
  bool IgnoreParentGroups() const { return ignoreParentGroups; }
  void SetIgnoreParentGroups(bool value) { SceneRevision::Assign(ignoreParentGroups, value); }

  // The combined effect of the enabled groups on `object` and above it.
  struct Effect {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Effect Of(GameObject& object);

 private:
  float alpha = 1;  // 0..1
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

}  // namespace engine
