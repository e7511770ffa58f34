#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace Brambly::Sdk {

// Sizes and opens the gift-code panel. Placed on the root rectangle of the gift-code page's template, it
// keeps the panel's reference frame (`background`) at 75% of its own width, centred, and pops the panel open
// from half size over one sixth of a second each time it is enabled.
class VeltoSdkGiftCodeLayout : public engine::Component {
 public:
  static constexpr float WidthShare = 0.75f;         // of the layout's width taken by the background
  static constexpr float OpenSeconds = 1.0f / 6.0f;  // unscaled seconds of the opening
  static constexpr float OpenFromScale = 0.5f;       // opening factor at the start of the opening

  // Makes the component available to templates as "VeltoSdkGiftCodeLayout" with the fields "panel" and
  // "background" (paths relative to the component's object). Idempotent; call before loading the page.
  static void RegisterTemplateType();

  // Objects whose rectangles are the visible panel (scaled and moved) and its reference frame. Transforms live
  // and die with their objects, so the objects are what is held.
  engine::Handle<engine::GameObject> panel;
  engine::Handle<engine::GameObject> background;
  double openedAt = 0;  // unscaled seconds at the last enable

  void ApplyLayout();

 protected:
  void OnEnable() override;
  // After every per-frame update, so a size change made this frame is already laid out when drawn.
  void LateUpdate() override;
};

}  // namespace Brambly::Sdk
