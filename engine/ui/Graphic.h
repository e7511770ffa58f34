#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneRevision.h"

namespace engine {

class Canvas;
class MeshBuilder;
class RectTransform;
class Texture;

// Something drawn in a canvas over its object's rectangle, in a colour. A pointer target takes pointer
// rays (whatever its alpha, as long as its groups block rays). Buttons tint it by their state; the tint
// multiplies the colour when drawing.
class Graphic : public Component {
 public:
  Color GetColor() const { return color; }
  void SetColor(Color value) { SceneRevision::Assign(color, value); }
  void SetAlpha(float alpha) { SceneRevision::Assign(color.a, alpha); }
  bool RaycastTarget() const { return raycastTarget; }
  void SetRaycastTarget(bool value) { SceneRevision::Assign(raycastTarget, value); }
  Color StateTint() const { return stateTint; }
  void SetStateTint(Color value) { SceneRevision::Assign(stateTint, value); }

  RectTransform* rectTransform() const;
  Canvas* GetCanvas() const;

  // The texture the geometry samples (null: plain colour).
  virtual std::shared_ptr<Texture> MainTexture() { return nullptr; }
  // Adds this graphic's quads in local space. The default fills the rectangle with the colour.
  virtual void Populate(MeshBuilder& mesh);

 private:
  Color color = Color::White();
  Color stateTint = Color::White();
  bool raycastTarget = true;
};

}  // namespace engine
