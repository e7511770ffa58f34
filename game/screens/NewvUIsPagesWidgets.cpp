/*
 * Helpers that let a page work with children its prefab may lack: FindObject answers null for a
 * missing root, and the others do nothing when handed a null component, so lookups can be passed
 * straight in. Bind and Unbind meet through the shared ClickKey, so a page needs no token to take
 * its action off a button again.
 */
#include "game/screens/NewvUIsPagesWidgets.h"

#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/NewDsUIsManagers.h"

engine::GameObject* NewvUIsPagesWidgets::FindObject(engine::Transform* root, std::string_view path) {
  return root ? root->gameObject().Find(path) : nullptr;
}

void NewvUIsPagesWidgets::Bind(engine::Button* button, std::function<void()> action) {
  if (button) button->OnClick().AddListener(ClickKey, std::move(action));
}

void NewvUIsPagesWidgets::Unbind(engine::Button* button) {
  if (button) button->OnClick().RemoveListener(std::string_view(ClickKey));
}

void NewvUIsPagesWidgets::SetShown(engine::Component* component, bool shown) {
  if (component) component->gameObject().SetActive(shown);
}

void NewvUIsPagesWidgets::SetNumber(engine::Text* text, long long value) {
  if (text) text->SetText(std::to_string(value));
}

void NewvUIsPagesWidgets::SetInteractable(engine::Selectable* selectable, bool value) {
  if (selectable) selectable->SetInteractable(value);
}

void NewvUIsPagesWidgets::ShowNumberIcon(engine::Image* image, int number) {
  // Leaves before the sprite is looked up, since without an image there is nowhere to show it.
  if (!image) return;
  auto sprite = NewDsUIsManagers::Instance().BaseNameAndTypeGetSprite(NewDsUIsManagers::NumberIcon,
                                                                      NewDsUIsManagers::NumberSpriteName(number));
  if (sprite) image->SetSprite(std::move(sprite));
}
