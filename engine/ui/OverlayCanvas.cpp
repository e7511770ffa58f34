/*
 * Configures a bare object as an overlay canvas root in one call, adding the canvas, its scaler
 * and its raycaster in that order. The root must not be null, as it is used at once.
 */
#include "engine/ui/OverlayCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"

namespace engine {

void OverlayCanvas::Make(GameObject* root, int sortingOrder) {
  root->DontDestroyOnLoad();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
  canvas->SetSortingOrder(sortingOrder);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1300, 2208});
  scaler->SetScreenMatchMode(ScreenMatchMode::Expand);
  root->AddComponent<GraphicRaycaster>();
}

}  // namespace engine
