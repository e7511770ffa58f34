/*
 * Builds sprites as clipped regions of a shared texture and converts points inside a region to the
 * texture's 0..1 coordinates.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <utility>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit,
                                       SpriteBorder border, std::string name) {
  if (!texture) return nullptr;
  const float w = static_cast<float>(texture->Width());
  const float h = static_cast<float>(texture->Height());
  const float x0 = std::clamp(rect.x, 0.0f, w);
  const float y0 = std::clamp(rect.y, 0.0f, h);
  // The far edges are clamped no lower than x0 and y0, so the size never goes negative: on a
  // 64-wide texture, x 50 with its right edge at 80 becomes width 14.
  const Rect clipped{x0, y0, std::clamp(rect.XMax(), x0, w) - x0, std::clamp(rect.YMax(), y0, h) - y0};
  return std::make_shared<Sprite>(std::move(texture), clipped, pivot, pixelsPerUnit > 0 ? pixelsPerUnit : 100,
                                  border, std::move(name));
}

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit, SpriteBorder border,
               std::string name)
    : texture(std::move(texture)), rect(rect), pivot(pivot), pixelsPerUnit(pixelsPerUnit), border(border),
      name(std::move(name)) {}

// Flips y: with rect y 10 and height 20 in a 40-high texture, 0 gives 0.75 and 1 gives 0.25.
Vec2 Sprite::Uv(Vec2 normalized) const {
  const float tw = static_cast<float>(texture->Width());
  const float th = static_cast<float>(texture->Height());
  return {(rect.x + normalized.x * rect.width) / tw, (rect.y + (1 - normalized.y) * rect.height) / th};
}

}  // namespace engine
