/*
 * Draws a graphic by default as one quad over its rectangle in its own colour, and adds nothing
 * when the object has no rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MeshBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return gameObject().rectTransform(); }

Canvas* Graphic::GetCanvas() const { return Canvas::Of(gameObject()); }

void Graphic::Populate(MeshBuilder& mesh) {
  if (RectTransform* rect = rectTransform()) mesh.AddQuad(rect->GetRect(), {0, 0}, {1, 1}, color);
}

}  // namespace engine
