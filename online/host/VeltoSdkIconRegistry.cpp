/*
 * Keeps one shared map of icon keys to sprites, filled by registration and by loads on lookup.
 */
#include "online/host/VeltoSdkIconRegistry.h"

#include "engine/render/Sprites.h"

namespace Brambly::Sdk {

void VeltoSdkIconRegistry::Register(std::string_view key, std::shared_ptr<engine::Sprite> sprite) {
  if (key.empty() || !sprite) return;
  sprites.insert_or_assign(std::string(key), std::move(sprite));
}

std::shared_ptr<engine::Sprite> VeltoSdkIconRegistry::Resolve(std::string_view key) {
  if (key.empty()) return nullptr;
  // The map's std::less<> lets find take the string_view directly, so a hit builds no temporary
  // string.
  if (const auto found = sprites.find(key); found != sprites.end()) return found->second;
  std::shared_ptr<engine::Sprite> loaded = engine::Sprites::Load(key);
  if (loaded) sprites.emplace(std::string(key), loaded);
  return loaded;
}

void VeltoSdkIconRegistry::Clear() { sprites.clear(); }

}  // namespace Brambly::Sdk
