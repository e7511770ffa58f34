/*
 * Turns an image's settings into textured quads. Quads picks the layout for the image type and
 * leaves the arithmetic to ImageGeometry, and Populate maps each quad's share of the sprite to
 * texture coordinates. Nothing is cached, so each call reflects the current rectangle and sprite.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/MeshBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetFillAmount(float value) { SceneRevision::Assign(fillAmount, std::clamp(value, 0.0f, 1.0f)); }

float Image::PixelsPerUnit() const {
  const float spritePpu = sprite ? sprite->PixelsPerUnit() : 100;
  Canvas* canvas = GetCanvas();
  const float reference = canvas ? canvas->ReferencePixelsPerUnit() : 100;
  // With sprite and canvas both at 100 and a multiplier of 2 this gives 2, so a 20 pixel border
  // takes 10 units.
  return spritePpu * ppuMultiplier / reference;
}

void Image::SetNativeSize() {
  RectTransform* rect = rectTransform();
  if (!sprite || !rect) return;
  const float ppu = sprite->PixelsPerUnit() / (GetCanvas() ? GetCanvas()->ReferencePixelsPerUnit() : 100);
  const Rect px = sprite->PixelRect();
  // Joins the anchors in one point first, so that the size delta stands for the whole size.
  rect->SetAnchorMax(rect->AnchorMin());
  rect->SetSizeDelta({px.width / ppu, px.height / ppu});
}

std::vector<ImageQuad> Image::Quads() const {
  RectTransform* rect = rectTransform();
  if (!rect) return {};
  const Rect local = rect->GetRect();
  const Vec2 spriteSize = sprite ? sprite->PixelRect().Size() : Vec2{1, 1};
  switch (type) {
    case ImageType::Sliced:
      if (sprite) return ImageGeometry::Sliced(local, spriteSize, sprite->Border(), PixelsPerUnit(), fillCenter);
      return ImageGeometry::Simple(local, spriteSize, false);
    case ImageType::Filled: {
      // The aspect is fitted before the fill, so the amount is a share of the fitted rectangle.
      const Rect fitted =
          preserveAspect && spriteSize.y > 0 ? ImageGeometry::FitAspect(local, spriteSize.x / spriteSize.y) : local;
      return ImageGeometry::Filled(fitted, fillMethod, fillOrigin, fillAmount);
    }
    case ImageType::Simple:
      // Cropping wins over preserveAspect when both are set.
      if (cropAspect && sprite) return ImageGeometry::Cropped(local, spriteSize);
      break;
  }
  return ImageGeometry::Simple(local, spriteSize, preserveAspect && sprite);
}

std::shared_ptr<Texture> Image::MainTexture() { return sprite ? sprite->GetTexture() : nullptr; }

void Image::Populate(MeshBuilder& mesh) {
  for (const auto& quad : Quads()) {
    const Vec2 uvMin = sprite ? sprite->Uv(quad.spriteMin) : Vec2{0, 0};
    const Vec2 uvMax = sprite ? sprite->Uv(quad.spriteMax) : Vec2{1, 1};
    mesh.AddQuad(quad.local, uvMin, uvMax, GetColor());
  }
}

}  // namespace engine
