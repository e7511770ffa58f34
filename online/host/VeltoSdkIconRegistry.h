#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Sprite.h"

namespace Brambly::Sdk {

// Catalog icon keys -> sprites for the shop. A key that was never registered is tried as a resource path,
// and a sprite found that way is kept. The registry holds its sprites, so an entry stays usable until Clear
// (the login rebuild and the logout call it). Main thread only.
class VeltoSdkIconRegistry {
 public:
  using SpriteMap = std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>>;

  // Ignores an empty key or a null sprite; otherwise stores or replaces the entry.
  static void Register(std::string_view key, std::shared_ptr<engine::Sprite> sprite);
  // Null for an empty key, and for a key neither registered nor loadable (nothing is stored then).
  static std::shared_ptr<engine::Sprite> Resolve(std::string_view key);
  static void Clear();
  static const SpriteMap& Sprites() { return sprites; }

 private:
  static inline SpriteMap sprites;  // ordinal keys
};

}  // namespace Brambly::Sdk
