/*
 * Draws a mark over an object that may belong to another canvas, by going through screen pixels.
 * Create makes the overlay root and Build adds a hidden body below it, holding either one image or
 * four bars. SetTarget and LateUpdate both call Place, whose result decides whether the body is
 * active. The component sits on the root, not on the body, so hiding the body does not stop the
 * updates that can show it again.
 */
#include "engine/ui/ScreenMarker.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/OverlayCanvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// One side of a frame: a bar stretched along an edge of the body.
struct Bar {
  const char* name;
  Vec2 anchorMin;
  Vec2 anchorMax;
  Vec2 size;  // the fixed extent; 0 along the stretched axis
};

Image* AddImage(GameObject& object, Color color) {
  auto* image = object.AddComponent<Image>();
  image->SetColor(color);
  image->SetRaycastTarget(false);
  return image;
}

}  // namespace

ScreenMarker* ScreenMarker::Create(const std::string& name, Style style, Color color, int sortingOrder) {
  GameObject* root = RectTransform::CreateObject(name);
  OverlayCanvas::Make(root, sortingOrder);
  auto* marker = root->AddComponent<ScreenMarker>();
  marker->Build(style, color);
  return marker;
}

void ScreenMarker::Build(Style chosen, Color chosenColor) {
  style = chosen;
  color = chosenColor;
  GameObject* drawn = RectTransform::CreateObject("Marker", &gameObject());
  RectTransform* rect = drawn->rectTransform();
  // With anchors and pivot at the lower-left corner, Place can set that corner as the position and
  // the full extent as the size delta.
  rect->SetAnchors({0, 0}, {0, 0});
  rect->SetPivot({0, 0});
  body = drawn;
  // Stays hidden until a target has been placed.
  drawn->SetActive(false);
  if (style == Style::Fill) {
    fill = AddImage(*drawn, color);
    return;
  }
  const float t = FrameThickness;
  const Bar bars[] = {{"Left", {0, 0}, {0, 1}, {t, 0}},
                      {"Right", {1, 0}, {1, 1}, {t, 0}},
                      {"Bottom", {0, 0}, {1, 0}, {0, t}},
                      {"Top", {0, 1}, {1, 1}, {0, t}}};
  for (const Bar& bar : bars) {
    GameObject* side = RectTransform::CreateObject(bar.name, drawn);
    RectTransform* sideRect = side->rectTransform();
    sideRect->SetAnchors(bar.anchorMin, bar.anchorMax);
    // The midpoint of the anchors puts the pivot on the bar's own edge, so its thickness grows
    // inward. The right bar gets pivot (1, 0.5) and covers the last 10 units before the edge.
    sideRect->SetPivot({(bar.anchorMin.x + bar.anchorMax.x) / 2, (bar.anchorMin.y + bar.anchorMax.y) / 2});
    sideRect->SetAnchoredPosition({0, 0});
    sideRect->SetSizeDelta(bar.size);
    AddImage(*side, color);
  }
}

void ScreenMarker::SetFillSprite(std::shared_ptr<Sprite> sprite, float grow) {
  if (Image* image = fill.Get()) image->SetSprite(std::move(sprite));
  fillGrow = grow;
}

void ScreenMarker::SetTarget(GameObject* object) {
  // Setting the same target again lets the pulse run on; a new one starts at the faintest step.
  if (object != target.Get()) pulseTime = 0;
  // Must come before Place, which reads the target from this field.
  target = object;
  if (GameObject* drawn = body.Get()) drawn->SetActive(object && Place());
}

bool ScreenMarker::Showing() const {
  const GameObject* drawn = body.Get();
  return drawn && drawn->ActiveSelf();
}

void ScreenMarker::LateUpdate() {
  GameObject* drawn = body.Get();
  if (!drawn) return;
  const bool shown = Place();
  if (drawn->ActiveSelf() != shown) drawn->SetActive(shown);
  if (shown && style == Style::Fill) Pulse();
}

bool ScreenMarker::Place() {
  GameObject* marked = target.Get();
  GameObject* drawn = body.Get();
  const RectTransform* rect = marked ? marked->rectTransform() : nullptr;
  Canvas* from = marked ? Canvas::Of(*marked) : nullptr;
  Canvas* to = drawn ? Canvas::Of(*drawn) : nullptr;
  if (!rect || !from || !to || !marked->ActiveInHierarchy()) return false;
  const auto corners = rect->WorldCorners();
  // Corners 0 and 2 are bottom-left and top-right; these two alone define the marked area.
  const Vec2 low = from->WorldToScreen(corners[0]);
  const Vec2 high = from->WorldToScreen(corners[2]);
  const float scale = to->ScaleFactor();
  // Written this way round to reject NaN as well as zero and negative scales, before the division
  // below.
  if (!(scale > 0)) return false;
  // Margins are in pixels here. At scale 0.5 a frame's 8 units become 4 pixels, so a target 200
  // pixels wide gives (200 + 8) / 0.5 = 416 units.
  const Vec2 margin = style == Style::Frame ? Vec2{FrameMargin * scale, FrameMargin * scale}
                                             : Vec2{(high.x - low.x) * fillGrow, (high.y - low.y) * fillGrow};
  RectTransform* drawnRect = drawn->rectTransform();
  drawnRect->SetPosition(to->ScreenToWorld({low.x - margin.x, low.y - margin.y}));
  // The pivot is the lower-left corner, so resizing leaves the position just set alone; it also
  // lays out the bars of a frame again.
  drawnRect->SetSizeDelta({(high.x - low.x + 2 * margin.x) / scale, (high.y - low.y + 2 * margin.y) / scale});
  return true;
}

// The fill breathes between a faint and a soft opacity, so the mark is seen without hiding the number. The
// opacity moves in steps: a frame between two steps changes nothing and draws nothing, and the few opacities
// recur every pulse, so the window keeps their tinted copies instead of making one every frame.
void ScreenMarker::Pulse() {
  pulseTime += Time::UnscaledDeltaTime();
  // Runs from 0 to 1 and back in one period: 0 at the start, 1 after 0.6 seconds.
  const float wave = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * pulseTime / PulsePeriod);
  // Rounds to twelfths. At 0.3 seconds the wave is 0.5, or 6/12, and the alpha becomes 0.675 of
  // the colour's own.
  const float step = std::round(wave * PulseSteps) / PulseSteps;
  if (Image* image = fill.Get()) image->SetAlpha(color.a * (0.35f + 0.65f * step));
}

}  // namespace engine
