/*
 * Scales the gift-code panel so that its background takes a set share of the layout's width, with
 * an eased opening. Templates supply the two objects, enabling records the start time, and each
 * late update computes the scale afresh from current sizes and elapsed time. Once the opening is
 * over its factor stays at 1, so the same path just follows size changes.
 */
#include "online/host/VeltoSdkGiftCodeLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TemplateContext.h"

namespace Brambly::Sdk {

namespace {

using engine::TemplateContext;

void ReadRect(const TemplateContext::Json& fields, const char* key, TemplateContext& ctx,
              engine::Handle<engine::GameObject>& out) {
  TemplateContext::Field(fields, key, [&](const TemplateContext::Json& value) {
    // The callback keeps `out` by reference and `key` as a bare pointer, so both must outlive it.
    ctx.Reference(value, [&out, key](engine::GameObject& target) {
      if (!target.rectTransform()) throw engine::TemplateError(std::string(key) + ": the object has no rectangle");
      out = &target;
    });
  });
}

// Eased from OpenFromScale to 1 over OpenSeconds.
float OpeningFactor(double elapsed) {
  // Half way, at 1/12 s, t is 0.5, s is 0.25 * 2 = 0.5 and the factor 0.5 + 0.5 * 0.5 = 0.75.
  const float t = std::clamp(static_cast<float>(elapsed / VeltoSdkGiftCodeLayout::OpenSeconds), 0.0f, 1.0f);
  const float s = t * t * (3 - 2 * t);
  return s + (1 - s) * VeltoSdkGiftCodeLayout::OpenFromScale;
}

}  // namespace

void VeltoSdkGiftCodeLayout::RegisterTemplateType() {
  engine::ComponentRegistry::Register<VeltoSdkGiftCodeLayout>(
      "VeltoSdkGiftCodeLayout",
      [](VeltoSdkGiftCodeLayout& layout, const TemplateContext::Json& fields, TemplateContext& ctx) {
        ReadRect(fields, "panel", ctx, layout.panel);
        ReadRect(fields, "background", ctx, layout.background);
      });
}

void VeltoSdkGiftCodeLayout::OnEnable() {
  // Set before the first layout, which would otherwise measure the opening from the previous
  // enable.
  openedAt = engine::Time::UnscaledTime();
  ApplyLayout();
}

void VeltoSdkGiftCodeLayout::LateUpdate() { ApplyLayout(); }

void VeltoSdkGiftCodeLayout::ApplyLayout() {
  engine::RectTransform* panelRect = panel ? panel->rectTransform() : nullptr;
  engine::RectTransform* backgroundRect = background ? background->rectTransform() : nullptr;
  engine::RectTransform* own = gameObject().rectTransform();
  if (!panelRect || !backgroundRect || !own) return;
  const float width = own->Size().x;
  const float backgroundWidth = backgroundRect->Size().x;
  // The background's width is a divisor below, so the panel keeps its transform until both widths
  // are positive.
  if (width <= 0 || backgroundWidth <= 0) return;
  // A width of 1000 and a background of 500 give 750 / 500 = 1.5 when fully open and 0.75 at the
  // start.
  const float k = width * WidthShare / backgroundWidth * OpeningFactor(engine::Time::UnscaledTime() - openedAt);
  panelRect->SetLocalScale({k, k, k});
  panelRect->SetAnchoredPosition(-k * backgroundRect->AnchoredPosition());
}

}  // namespace Brambly::Sdk
