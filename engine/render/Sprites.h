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
// without index is one sprite covering the image. A large sheet may be split over several images, each a
// sheet of its own, named by an index without image: {"pages": ["Tile_Number_1", "Tile_Number_2"]} (paths
// beside the index); its sprites are those of the pages in order, and a page's pixels are decoded only once
// the page before it is drawn. Loaded sheets are cached by path (letter case ignored) and stay loaded; their
// pixels are decoded on the decoder thread, or at first draw if that comes first.
class Sprites {
 public:
  // Every sprite of the sheet at `path`, in index order (duplicate names kept); empty when missing or when
  // the index is invalid (the reason is logged and no sprite of that sheet is used).
  static std::vector<std::shared_ptr<Sprite>> LoadAll(std::string_view path);
  // One sprite: the image at `path` (the sprite named like the file, or the first of its index), or the
  // sprite named by the last path step in the sheet at the rest of the path
  // ("Sprites/Box/Tile_Number/Num_01"). Null when missing.
  static std::shared_ptr<Sprite> Load(std::string_view path);
  // Loads every sprite that the template at `templatePath` names (its "sprite" fields, at any depth), so
  // their pixels are decoded on the decoder thread before the template is first built. Returns how many
  // were found (0 for a missing template).
  static int WarmTemplateArt(std::string_view templatePath);
  static void ClearCache();
};

}  // namespace engine
