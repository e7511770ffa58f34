#pragma once
#include <map>
#include <memory>
#include <string>

#include "game/ui/Singletion.h"

namespace engine {
class Sprite;
}

// The number sprites, loaded once from their sheet and handed out by group and name.
class NewDsUIsManagers : public Singletion<NewDsUIsManagers> {
 public:
  using SpriteMap = std::map<std::string, std::shared_ptr<engine::Sprite>>;

  static constexpr const char* NumberIcon = "NumberIcon";        // the number tiles, highlights and cards
  static constexpr const char* NumberAidIcon = "NumberAidIcon";  // the colour-blind aid's tiles
  static constexpr const char* GamePageTemplate = "Prefabs/UI/UIGameRun";  // its art is warmed with the numbers

  NewDsUIsManagers();

  // Loads every group not loaded yet but the aid's (loaded when first asked for), and warms the game page's
  // art; once per registry until ClearSpriteDic.
  void LoadSprite();
  void ClearSpriteDic();
  // Null when the group or the name is unknown. With the colour-blind aid on, a number tile comes from the
  // aid's group; what that group lacks (highlights, cards) from the standard one.
  std::shared_ptr<engine::Sprite> BaseNameAndTypeGetSprite(const std::string& typeName, const std::string& spriteName);
  const SpriteMap* BaseTypeGetSpriteDic(const std::string& typeName) const;

  // "Num_07" for 7, "Num_12" for 12: the sprite of a number, at least two digits.
  static std::string NumberSpriteName(int number);
  static std::string NumberHighlightSpriteName(int number);

  std::map<std::string, std::string> pathDictionary;  // group -> resource path of its sheet
  std::map<std::string, SpriteMap> spriteDictionary;
  bool hasLoaded = false;

 private:
  void LoadGroup(const std::string& group);
  bool StandardGroupsLoaded() const;
};
