#include "engine/ui/ScreenMarker.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/core/SceneRevision.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

using ScreenMarkerTest = UiFixture;

// A pulsing fill must leave most frames of its pulse unchanged, or a window showing a hint redraws every frame;
// yet it must still breathe over its whole range and come back to the same few opacities each pulse.
TEST_F(ScreenMarkerTest, AFillPulsesInRecurringStepsAndMostFramesChangeNothing) {
  GameObject* canvas = MakeCanvas();
  Image* cell = MakeImage("Cell", canvas, {0, 0}, {200, 200});
  const Color color{1, 1, 1, 0.8f};
  ScreenMarker* marker = ScreenMarker::Create("Hint", ScreenMarker::Style::Fill, color, 10);
  marker->SetTarget(&cell->gameObject());
  Engine::RunFrame();
  const Image* fill = marker->gameObject().Find("Marker")->GetComponent<Image>();
  ASSERT_NE(fill, nullptr);

  const int pulseFrames = static_cast<int>(ScreenMarker::PulsePeriod * 60 + 0.5f);
  std::set<float> opacities;
  int changed = 0;
  for (int frame = 0; frame < 3 * pulseFrames; ++frame) {
    const std::uint64_t before = SceneRevision::Current();
    Engine::RunFrame();
    changed += SceneRevision::Current() != before;
    opacities.insert(fill->GetColor().a);
  }
  EXPECT_LE(opacities.size(), static_cast<std::size_t>(ScreenMarker::PulseSteps + 1));
  EXPECT_LE(changed, 3 * 2 * ScreenMarker::PulseSteps + 3);  // a change a step, not a frame
  EXPECT_NEAR(*opacities.begin(), color.a * 0.35f, 0.01f);
  EXPECT_NEAR(*opacities.rbegin(), color.a, 0.01f);
}

}  // namespace
}  // namespace engine::testing
