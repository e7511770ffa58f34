/*
 * Update runs once a frame: it files the last frame's work time in a ring of samples and counts
 * the frame, and once half a second of unscaled time has passed it turns the count and two
 * percentiles into one line of text on the label. Show builds the canvas and label and hands the
 * label to the component, which holds it through a handle that Update and Reading test before use.
 */
#include "app/FpsOverlay.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"

FpsOverlay* FpsOverlay::Show() {
  // The scene object's name is what makes the overlay single. An object of that name without the
  // component does not count, and a new overlay is built.
  if (engine::GameObject* existing = engine::GameObject::FindInScenes(ObjectName)) {
    if (auto* overlay = existing->GetComponent<FpsOverlay>()) return overlay;
  }
  engine::GameObject* root = engine::RectTransform::CreateObject(ObjectName);
  root->DontDestroyOnLoad();
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  canvas->SetSortingOrder(SortingOrder);

  engine::GameObject* text = engine::RectTransform::CreateObject("Text_Fps", root);
  engine::RectTransform* rect = text->rectTransform();
  rect->SetAnchors({0, 0}, {0, 0});
  rect->SetPivot({0, 0});
  rect->SetSizeDelta({640, 28});
  rect->SetAnchoredPosition({8, 4});
  auto* label = text->AddComponent<engine::Text>();
  label->SetFontSize(20);
  label->SetColor({1, 1, 0.3f, 1});
  label->SetRaycastTarget(false);
  label->SetAlignment(engine::TextAnchor::LowerLeft);
  label->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);

  auto* overlay = root->AddComponent<FpsOverlay>();
  overlay->label = engine::Handle<engine::Text>(label);
  return overlay;
}

const std::string& FpsOverlay::Reading() const {
  static const std::string none;
  return label ? label->GetText() : none;
}

void FpsOverlay::Record(double seconds) {
  if (times.size() < TailFrames) {
    times.push_back(seconds);
  } else {
    // Once full, nextTime points at the oldest sample: after 300 pushes the 301st overwrites slot
    // 0.
    times[nextTime] = seconds;
    nextTime = (nextTime + 1) % TailFrames;
  }
}

// Works on a copy, because nth_element reorders its range and the ring's order must survive. With
// 300 samples, percent 99 picks index 299 * 99 / 100 = 296 and percent 50 picks 149. At least one
// sample must exist; Update records before it asks.
double FpsOverlay::Percentile(int percent) const {
  std::vector<double> sorted = times;
  const auto at = sorted.begin() + static_cast<std::ptrdiff_t>((sorted.size() - 1) * static_cast<std::size_t>(percent) / 100);
  std::nth_element(sorted.begin(), at, sorted.end());
  return *at;
}

void FpsOverlay::Update() {
  const double now = engine::Time::UnscaledTime();
  // The first call just opens the window, so frames and elapsed start from the same moment.
  if (windowStart < 0) {
    windowStart = now;
    return;
  }
  ++frames;  // frames ended since windowStart
  Record(engine::Engine::LastFrameWork());
  const double elapsed = now - windowStart;
  if (elapsed < Window || !label) return;
  char reading[64];
  // The real elapsed time divides, not Window: 31 frames in 0.516 s read as 60 fps.
  std::snprintf(reading, sizeof reading, "%.0f fps  work %.2f ms  p99 %.2f ms", frames / elapsed,
                1000.0 * Percentile(50), 1000.0 * Percentile(99));
  const std::string& renderer = engine::UiRenderer::WindowRenderer();
  label->SetText(renderer.empty() ? std::string(reading) : reading + ("  " + renderer));
  windowStart = now;
  frames = 0;
}
