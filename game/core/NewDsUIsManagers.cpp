/*
 * Keeps the number sprites in maps by group and then by sprite name, filled from the sheets listed
 * in the path table. A lookup reloads the standard groups if one is missing, while the aid's group
 * is added only when a lookup needs it. The loaded flag and the sprite maps must be reset
 * together, because the flag alone decides whether a load does anything.
 */
#include "game/core/NewDsUIsManagers.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Sprites.h"
#include "game/core/NewvAccessibilitysPrefs.h"

namespace {

// The width is a minimum, not a limit: 7 gives "07", 12 gives "12" and 123 gives "123".
std::string TwoDigits(int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", number);
  return digits;
}

}  // namespace

NewDsUIsManagers::NewDsUIsManagers() {
  pathDictionary[NumberIcon] = "Sprites/Box/Tile_Number";
  pathDictionary[NumberAidIcon] = "Sprites/Box/Tile_Number_Aid";
}

std::string NewDsUIsManagers::NumberSpriteName(int number) { return "Num_" + TwoDigits(number); }
std::string NewDsUIsManagers::NumberHighlightSpriteName(int number) { return "NumHighlight_" + TwoDigits(number); }

void NewDsUIsManagers::LoadSprite() {
  if (hasLoaded) return;
  hasLoaded = true;
  for (const auto& [group, path] : pathDictionary) {
    if (group != NumberAidIcon) LoadGroup(group);
  }
  // The game page is built only when Play is pressed; its art is decoded in the background from now on, so
  // that the page shows at once and whole.
  engine::Sprites::WarmTemplateArt(GamePageTemplate);
}

// An unknown or already loaded group is left alone. The group is stored even if its sheet yields
// no sprites, so it then counts as loaded and its lookups return null.
void NewDsUIsManagers::LoadGroup(const std::string& group) {
  const auto path = pathDictionary.find(group);
  if (path == pathDictionary.end() || spriteDictionary.contains(group)) return;
  SpriteMap sprites;
  for (const auto& sprite : engine::Sprites::LoadAll(path->second)) {
    // On a duplicate name emplace keeps the first sprite, and the later one is only logged.
    if (!sprites.emplace(sprite->Name(), sprite).second) {
      engine::Log::Info("dySpriteDic中已经存在：" + sprite->Name() + "这个Key了");
    }
  }
  spriteDictionary.emplace(group, std::move(sprites));
}

bool NewDsUIsManagers::StandardGroupsLoaded() const {
  for (const auto& [group, path] : pathDictionary) {
    if (group != NumberAidIcon && !spriteDictionary.contains(group)) return false;
  }
  return true;
}

void NewDsUIsManagers::ClearSpriteDic() {
  spriteDictionary.clear();
  hasLoaded = false;
}

std::shared_ptr<engine::Sprite> NewDsUIsManagers::BaseNameAndTypeGetSprite(const std::string& typeName,
                                                                           const std::string& spriteName) {
  if (!StandardGroupsLoaded()) {
    // Clearing also resets hasLoaded; without that LoadSprite would return at once and the missing
    // group would stay missing.
    ClearSpriteDic();
    LoadSprite();
  }
  if (typeName == NumberIcon && NewvAccessibilitysPrefs::ColorAid()) {
    LoadGroup(NumberAidIcon);
    if (const SpriteMap* aid = BaseTypeGetSpriteDic(NumberAidIcon)) {
      if (const auto found = aid->find(spriteName); found != aid->end()) return found->second;
    }
  }
  const SpriteMap* sprites = BaseTypeGetSpriteDic(typeName);
  if (!sprites) return nullptr;
  const auto found = sprites->find(spriteName);
  return found == sprites->end() ? nullptr : found->second;
}

const NewDsUIsManagers::SpriteMap* NewDsUIsManagers::BaseTypeGetSpriteDic(const std::string& typeName) const {
  const auto found = spriteDictionary.find(typeName);
  return found == spriteDictionary.end() ? nullptr : &found->second;
}
