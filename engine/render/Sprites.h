#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

// Sprites from Resources. A sprite sheet is a PNG with a JSON index of the same path:
//   {"pixelsPerUnit": 100,
//    "sprites": [{"name": "Num_01", "rect": [x, y, w, h], "pivot": [0.5, 0.5],
//                 "border": [left, bottom, right, top], "pixelsPerUnit": 100}]}
// rect is in pixels with y from the top of the image; pivot, border and pixelsPerUnit are optional. A PNG
// without index is one sprite covering the image. Loaded sheets are cached by path (letter case ignored).
class Sprites {
 public:
  // Every sprite of the sheet at `path`, in index order (duplicate names kept); empty when missing or when
  // the index is invalid (the reason is logged and no sprite of that sheet is used).
  static std::vector<std::shared_ptr<Sprite>> LoadAll(std::string_view path);
  // One sprite: the image at `path` (the sprite named like the file, or the first of its index), or the
  // sprite named by the last path step in the sheet at the rest of the path
  // ("Sprites/Box/Tile_Number/Num_01"). Null when missing.
  static std::shared_ptr<Sprite> Load(std::string_view path);
  static void ClearCache();
};

}  // namespace engine
