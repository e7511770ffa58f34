#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// Nine-slice border in texture pixels.
struct SpriteBorder {
  float left = 0;
  float bottom = 0;
  float right = 0;
  float top = 0;
  friend bool operator==(const SpriteBorder&, const SpriteBorder&) = default;
};

// A region of a texture with its pivot, nine-slice border and pixels per unit.
class Sprite {
 public:
  // `rect` is in texture pixels with y from the top; it is clipped to the texture. Null without texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100, SpriteBorder border = {}, std::string name = "");

  const std::string& Name() const { return name; }
  const std::shared_ptr<Texture>& GetTexture() const { return texture; }
  Rect PixelRect() const { return rect; }  // texture pixels, y from the top
  Vec2 Pivot() const { return pivot; }     // 0..1 of the rect, from bottom-left
  const SpriteBorder& Border() const { return border; }
  float PixelsPerUnit() const { return pixelsPerUnit; }
  // Texture coordinates (0..1, v from the top) of a point given as 0..1 of the sprite rect from bottom-left.
  Vec2 Uv(Vec2 normalized) const;

  Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit, SpriteBorder border,
         std::string name);

 private:
  std::shared_ptr<Texture> texture;
  Rect rect;
  Vec2 pivot;
  float pixelsPerUnit;
  SpriteBorder border;
  std::string name;
};

}  // namespace engine
