#pragma once
#include <memory>

#include "engine/core/SceneRevision.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ImageGeometry.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };

// A sprite over the rectangle, tinted by the colour; without a sprite a plain colour rectangle.
class Image : public Graphic {
 public:
  const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
  void SetSprite(std::shared_ptr<Sprite> value) { SceneRevision::Assign(sprite, std::move(value)); }
  ImageType Type() const { return type; }
  void SetType(ImageType value) { SceneRevision::Assign(type, value); }
  bool PreserveAspect() const { return preserveAspect; }
  void SetPreserveAspect(bool value) { SceneRevision::Assign(preserveAspect, value); }
  // A simple image that keeps its sprite's shape by showing only the sprite's centred part of the rectangle's
  // shape: a background is cut at the screen's edges instead of stretched.
  bool CropAspect() const { return cropAspect; }
  void SetCropAspect(bool value) { SceneRevision::Assign(cropAspect, value); }
  bool FillCenter() const { return fillCenter; }
  void SetFillCenter(bool value) { SceneRevision::Assign(fillCenter, value); }
  FillMethod GetFillMethod() const { return fillMethod; }
  void SetFillMethod(FillMethod value) { SceneRevision::Assign(fillMethod, value); }
  int FillOrigin() const { return fillOrigin; }
  void SetFillOrigin(int value) { SceneRevision::Assign(fillOrigin, value); }
  float FillAmount() const { return fillAmount; }
  void SetFillAmount(float value);
  // Scales the sprite's pixels per unit for nine-slice borders (2: borders half as wide).
  float PixelsPerUnitMultiplier() const { return ppuMultiplier; }
  void SetPixelsPerUnitMultiplier(float value) { SceneRevision::Assign(ppuMultiplier, value > 0.01f ? value : 0.01f); }
  // Sprite pixels per canvas unit: sprite ppu * multiplier / the canvas's reference ppu.
  float PixelsPerUnit() const;

  // Sizes the rectangle to the sprite's pixel size (at the canvas's reference pixels per unit).
  void SetNativeSize();
  // The quads that Populate draws, in local space.
  std::vector<ImageQuad> Quads() const;

  std::shared_ptr<Texture> MainTexture() override;
  void Populate(MeshBuilder& mesh) override;

 private:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  bool cropAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  float ppuMultiplier = 1;
};

}  // namespace engine
