/*
 * Steps SpriteState through the list on each click, shows that sprite and then reports the new
 * index. Start first resets an index outside the list to 0.
 */
#include "game/ui/NewvsUIsSpritessWitchs.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

void NewvsUIsSpritessWitchs::OnCreate() {
  if (engine::GameObject* first = gameObject().Child(0)) image = first->GetComponent<engine::Image>();
}

void NewvsUIsSpritessWitchs::Start() {
  if (SpriteState < 0 || SpriteState >= static_cast<int>(Sprites.size())) SpriteState = 0;
  ShowSprite();
}

void NewvsUIsSpritessWitchs::OnPointerClick(engine::PointerEventData&) {
  ++SpriteState;
  // With three sprites, a click at index 2 wraps to 0. With an empty list the index stays 0 and
  // ShowSprite leaves the image alone.
  if (SpriteState >= static_cast<int>(Sprites.size())) SpriteState = 0;
  ShowSprite();
  if (pointerCallback) pointerCallback(SpriteState);
}

void NewvsUIsSpritessWitchs::ShowSprite() {
  if (image && SpriteState < static_cast<int>(Sprites.size())) image->SetSprite(Sprites[static_cast<std::size_t>(SpriteState)]);
}
