/*
 * Stores the world point of the press, then compares it with that of the drop and calls back when
 * the two are close enough. Both points go through WorldPoint, so they are measured in the same
 * space.
 */
#include "game/ui/NewvsUIsSamsungsTouchs.h"

#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

engine::Vec3 NewvsUIsSamsungsTouchs::WorldPoint(const engine::PointerEventData& data) {
  engine::RectTransform* rect = gameObject().rectTransform();
  // Without a rectangle there is no plane to project onto, so the screen position is used as it
  // is.
  if (!rect) return engine::Vec3(data.position);
  return engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, data.position,
                                                                         data.PressEventCamera());
}

void NewvsUIsSamsungsTouchs::OnPointerDown(engine::PointerEventData& data) { m_StartDrag = WorldPoint(data); }

void NewvsUIsSamsungsTouchs::OnDrop(engine::PointerEventData& data) {
  m_EndDrag = WorldPoint(data);
  if (engine::Vec3::Distance(m_StartDrag, m_EndDrag) < TapDistance && _cb) _cb();
}
