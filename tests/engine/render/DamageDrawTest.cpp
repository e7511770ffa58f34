#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/render/DamageTracker.h"
#include "engine/render/RecordingRenderBackend.h"
#include "engine/render/SavedImage.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DamageCheck.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MeshBuilder.h"
#include "engine/ui/UiRenderer.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

// A software target that keeps its pixels, as the window's surface does.
struct SurfaceTarget {
  SurfaceTarget(int w = 650, int h = 1104) : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)) {
    backend = SdlRenderBackend::ForSurface(surface);
  }
  ~SurfaceTarget() {
    backend.reset();
    SDL_FreeSurface(surface);
  }
  SDL_Surface* surface;
  std::unique_ptr<SdlRenderBackend> backend;
};

class DamageDrawTest : public UiFixture {
 protected:
  // Draws the frame through the damage path and in full; the pixels must agree.
  void ExpectSameAsFullRedraw(const std::string& step) {
    UiRenderer::DrawChanges(*damaged.backend, tracker);
    UiRenderer::Draw(*full.backend);
    const auto diff = DamageCheck::Difference(*damaged.surface, *full.surface);
    EXPECT_FALSE(diff) << step << ": differs in " << diff->w << "x" << diff->h << " at " << diff->x << "," << diff->y;
  }

  SurfaceTarget damaged;
  SurfaceTarget full;
  DamageTracker tracker;
};

TEST_F(DamageDrawTest, NothingChangedDrawsAndPresentsNothing) {
  GameObject* canvas = MakeCanvas();
  MakeImage("Panel", canvas, {0, 0}, {400, 300}, {0.2f, 0.4f, 0.8f, 1});
  RecordingRenderBackend recording(650, 1104);
  EXPECT_TRUE(UiRenderer::DrawChanges(recording, tracker));
  EXPECT_TRUE(recording.LastAreas().empty());  // the first frame: everything
  EXPECT_FALSE(UiRenderer::DrawChanges(recording, tracker));
  EXPECT_EQ(recording.Frames(), 1);
  tracker.Invalidate();  // the window's pixels were lost
  EXPECT_TRUE(UiRenderer::DrawChanges(recording, tracker));
  EXPECT_TRUE(recording.LastAreas().empty());
}

TEST_F(DamageDrawTest, AMoveRedrawsWhereTheGraphicWasAndIsAndOnlyWhatMeetsThat) {
  GameObject* canvas = MakeCanvas();
  MakeImage("Far", canvas, {-400, 800}, {100, 100});
  Image* moving = MakeImage("Moving", canvas, {0, 0}, {100, 100});
  RecordingRenderBackend recording(650, 1104);
  UiRenderer::DrawChanges(recording, tracker);
  moving->rectTransform()->SetAnchoredPosition({40, 0});
  ASSERT_TRUE(UiRenderer::DrawChanges(recording, tracker));
  // Old place (canvas -50..50) and new (-10..90) overlap: one area around both, 70 x 50 pixels plus margins.
  ASSERT_EQ(recording.LastAreas().size(), 1u);
  const PixelRect area = recording.LastAreas().front();
  EXPECT_EQ(area, (PixelRect{300 - 2, 527 - 2, 70 + 4, 50 + 4}));
  ASSERT_EQ(recording.Draws().size(), 1u);  // the far image is not drawn again
  EXPECT_EQ(recording.Draws().front().clip, (Rect{298, 525, 74, 54}));
}

TEST_F(DamageDrawTest, AGraphicAddedOrRemovedAmongOthersDamagesOnlyItsOwnPlace) {
  GameObject* canvas = MakeCanvas();
  MakeImage("Back", canvas, {0, 0}, {1300, 2208}, {0.1f, 0.1f, 0.3f, 1});
  Image* corner = MakeImage("Corner", canvas, {-500, -900}, {100, 100});
  MakeImage("Board", canvas, {0, 0}, {1000, 1000}, {0.5f, 0.5f, 0.5f, 1});
  MakeImage("Top", canvas, {0, 800}, {400, 100});
  RecordingRenderBackend recording(650, 1104);
  UiRenderer::DrawChanges(recording, tracker);
  // In one frame: a graphic before the board changes and a card comes in after it; the board stays.
  corner->SetColor({1, 0, 0, 1});
  Image* card = MakeImage("Card", canvas, {-300, 300}, {100, 100});
  card->gameObject().SetSiblingIndex(3);
  ASSERT_TRUE(UiRenderer::DrawChanges(recording, tracker));
  const PixelRect cornerPlace{50 - 2, 977 - 2, 50 + 4, 50 + 4};
  const PixelRect cardPlace{150 - 2, 377 - 2, 50 + 4, 50 + 4};
  EXPECT_THAT(recording.LastAreas(), ::testing::UnorderedElementsAre(cornerPlace, cardPlace));
  corner->SetColor({0, 1, 0, 1});
  GameObject::DestroyImmediate(&card->gameObject());
  ASSERT_TRUE(UiRenderer::DrawChanges(recording, tracker));
  EXPECT_THAT(recording.LastAreas(), ::testing::UnorderedElementsAre(cornerPlace, cardPlace));
}

// Every way a graphic changes, one after another on one scene: each frame drawn only where it changed must
// look like the same frame drawn in full. Destroyed objects and a rebuilt canvas leave nothing behind.
TEST_F(DamageDrawTest, EveryKindOfChangeDrawsAsAFullRedraw) {
  GameObject* canvas = MakeCanvas();
  MakeImage("Back", canvas, {0, 0}, {1300, 2208}, {0.1f, 0.1f, 0.3f, 1});
  Image* a = MakeImage("A", canvas, {-100, 0}, {300, 300}, {1, 0, 0, 0.6f});
  Image* b = MakeImage("B", canvas, {50, 50}, {300, 300}, {0, 1, 0, 0.6f});
  Image* c = MakeImage("C", canvas, {300, -500}, {200, 120}, {1, 1, 1, 1});
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"first frame", [] {}},
      {"at rest", [] {}},
      {"moved", [&] { a->rectTransform()->SetAnchoredPosition({-160, 30}); }},
      {"recoloured", [&] { b->SetColor({0, 0, 1, 0.5f}); }},
      {"scaled mid-tween", [&] { c->transform().SetLocalScale({0.63f, 0.63f, 1}); }},
      {"turned", [&] { c->transform().SetLocalEulerAngles({0, 0, 33}); }},
      {"order swapped", [&] { b->gameObject().SetSiblingIndex(1); }},
      {"faded by a group", [&] { canvas->AddComponent<CanvasGroup>()->SetAlpha(0.7f); }},
      {"resized", [&] { b->rectTransform()->SetSizeDelta({340, 260}); }},
      {"pivot moved", [&] { b->rectTransform()->SetPivot({0, 1}); }},
      {"stretched by anchors", [&] { c->rectTransform()->SetAnchors({0.1f, 0.1f}, {0.3f, 0.2f}); }},
      {"parent scaled", [&] { canvas->transform().SetLocalScale({0.9f, 0.9f, 1}); }},
      {"tinted by state", [&] { a->SetStateTint({0.5f, 0.5f, 0.5f, 1}); }},
      {"component disabled", [&] { b->SetEnabled(false); }},
      {"component enabled", [&] { b->SetEnabled(true); }},
      {"moved under another", [&] { c->gameObject().SetParent(&b->gameObject(), false); }},
      {"hidden", [&] { c->gameObject().SetActive(false); }},
      {"added among others", [&] {
         MakeImage("E", canvas, {-200, -200}, {260, 260}, {1, 0, 1, 0.5f})->gameObject().SetSiblingIndex(2);
       }},
      {"destroyed", [&] { GameObject::DestroyImmediate(&a->gameObject()); }},
      {"canvas rebuilt", [&] {
         GameObject::DestroyImmediate(canvas);
         GameObject* rebuilt = MakeCanvas("Rebuilt");
         MakeImage("Back", rebuilt, {0, 0}, {1300, 1000}, {0.3f, 0.1f, 0.1f, 1});
         MakeImage("D", rebuilt, {200, 200}, {150, 150}, {1, 1, 0, 0.8f});
       }},
      {"everything gone", [] { GameObject::DestroyImmediate(GameObject::FindInScenes("Rebuilt")); }},
  };
  for (const auto& [step, change] : steps) {
    change();
    ExpectSameAsFullRedraw(step);
  }
}

// A translucent layer animating over a steady stack (a flash over the board and its tiles): once the stack has
// stayed alike for three frames, the output keeps a copy of it and later frames start from that copy instead of
// drawing the stack again. Every frame must still look as a full redraw does: a change in the stack one frame
// after the copy was kept, a copy gone unused, or a damaged area smaller than the output.
TEST_F(DamageDrawTest, ALayerAnimatingOverASteadyStackStartsFromACopyOfItAndLooksAsAFullRedraw) {
  GameObject* canvas = MakeCanvas();
  Image* back = MakeImage("Back", canvas, {0, 0}, {1300, 2208}, {0.1f, 0.1f, 0.3f, 1});
  MakeImage("Board", canvas, {0, 0}, {1200, 1200}, {0.5f, 0.5f, 0.5f, 0.6f});
  MakeImage("Glow", canvas, {0, 200}, {1300, 1800}, {0.9f, 0.8f, 0.2f, 0.3f});
  Image* tile = MakeImage("Tile", canvas, {-300, 0}, {180, 180}, {1, 0.5f, 0, 0.9f});
  Image* flash = MakeImage("Flash", canvas, {0, 0}, {1300, 2208}, {1, 1, 1, 0});
  Image* spark = MakeImage("Spark", canvas, {100, 100}, {60, 60}, {1, 1, 1, 0.8f});
  float alpha = 0;
  const auto fade = [&] { flash->SetColor({1, 1, 1, alpha += 0.06f}); };
  struct Step {
    const char* what;
    std::function<void()> change;
    bool fromCopy;
  };
  const Step steps[] = {
      {"first frame", [] {}, false},
      {"the flash begins", fade, false},
      {"the stack alike for three frames: kept", fade, false},
      {"started from the copy", fade, true},
      {"again", fade, true},
      {"a spark moves: its areas from the copy", [&] { spark->rectTransform()->SetAnchoredPosition({140, 90}); }, true},
      {"a tile of the stack moves: the stack under it is kept", [&] {
         tile->rectTransform()->SetAnchoredPosition({-280, 0});
         fade();
       }, false},
      {"from that copy", fade, true},
      {"the background changes", [&] {
         back->SetColor({0.2f, 0.1f, 0.3f, 1});
         fade();
       }, false},
      {"alike for two frames: not kept yet", fade, false},
      {"kept again", fade, false},
      {"from the new copy", fade, true},
      {"the copy gone unused: kept again", [&] {
         for (std::int64_t i = 0; i <= SavedImage::IdleTicks; ++i) damaged.backend->Idle();
         fade();
       }, false},
      {"and used", fade, true},
  };
  for (const Step& step : steps) {
    step.change();
    ExpectSameAsFullRedraw(step.what);
    EXPECT_EQ(damaged.backend->StartedFromSaved(), step.fromCopy) << step.what;
  }
  // Drawn at another size, the same record starts afresh: what it kept is of the other output.
  SurfaceTarget other(400, 700);
  fade();
  UiRenderer::DrawChanges(*other.backend, tracker);
  EXPECT_FALSE(other.backend->StartedFromSaved());
  EXPECT_EQ(tracker.SavedPrefix().image, 0u);
}

// A mark pulsing in place over a deep stack (a hint's glow over the board) starts from a copy of its own area
// only, and every frame still looks as a full redraw does, the area's edges included.
TEST_F(DamageDrawTest, AMarkPulsingInPlaceStartsFromACopyOfItsAreaAndLooksAsAFullRedraw) {
  GameObject* canvas = MakeCanvas();
  MakeImage("Back", canvas, {0, 0}, {1300, 2208}, {0.1f, 0.1f, 0.3f, 1});
  MakeImage("Board", canvas, {0, 0}, {1200, 1200}, {0.5f, 0.5f, 0.5f, 0.6f});
  MakeImage("Tile", canvas, {-97, 33}, {181, 179}, {1, 0.5f, 0, 0.9f});
  Image* mark = MakeImage("Mark", canvas, {-101, 37}, {263, 251}, {1, 1, 0.7f, 0.3f});
  bool started = false;
  for (int frame = 0; frame < 12; ++frame) {
    mark->SetAlpha(0.3f + 0.05f * static_cast<float>(frame % 6));
    ExpectSameAsFullRedraw("frame " + std::to_string(frame));
    started = started || damaged.backend->StartedFromSaved();
  }
  EXPECT_TRUE(started);
  EXPECT_LT(damaged.backend->SavedImageBytes(), 650u * 1104 * 4 / 10) << "the copy holds the mark's area only";
}

// A copy is kept only where it pays: areas redrawn over steady draws that cover them at least twice, small ones
// (a pulsing mark) as well as the whole output (a flash); a frame that starts from it draws only what lies above
// the copied draws, and a copy of some areas does not serve a frame that redraws others.
TEST_F(DamageDrawTest, ACopyIsKeptOnlyOfAreasRedrawnOverADeepStack) {
  GameObject* canvas = MakeCanvas();
  MakeImage("Back", canvas, {0, 0}, {1300, 2208}, {0.1f, 0.1f, 0.3f, 1});
  Image* flash = MakeImage("Flash", canvas, {0, 0}, {1300, 2208}, {1, 1, 1, 0.1f});
  Image* badge = MakeImage("Badge", canvas, {0, 900}, {200, 100}, {1, 0, 0, 1});
  RecordingRenderBackend recording(650, 1104);
  const auto frames = [&](int count, const std::function<void()>& change) {
    for (int i = 0; i < count; ++i) {
      change();
      UiRenderer::DrawChanges(recording, tracker);
    }
  };
  float alpha = 0.1f;
  const auto fade = [&] { flash->SetColor({1, 1, 1, alpha += 0.05f}); };
  frames(4, fade);
  EXPECT_FALSE(recording.SavedAfter()) << "one background under the flash: nothing worth a copy";
  MakeImage("Board", canvas, {0, 0}, {1200, 1200}, {0.5f, 0.5f, 0.5f, 0.6f})->gameObject().SetSiblingIndex(1);
  MakeImage("Glow", canvas, {0, 200}, {1300, 1800}, {0.9f, 0.8f, 0.2f, 0.3f})->gameObject().SetSiblingIndex(2);
  const auto pulse = [&] { badge->SetColor({1, 0, alpha += 0.05f, 1}); };
  frames(2, pulse);
  EXPECT_FALSE(recording.SavedAfter()) << "the stack under the badge not yet alike for three frames";
  frames(1, pulse);
  ASSERT_EQ(recording.SavedAfter(), 3u) << "kept after the background, the glow and the flash under the badge";
  ASSERT_EQ(recording.LastAreas().size(), 1u);
  const PixelRect badgeArea = recording.LastAreas().front();
  EXPECT_LT(badgeArea.Area(), 650 * 1104 / 20) << "only the badge's area is redrawn and kept";
  frames(1, pulse);
  EXPECT_TRUE(recording.StartedFromSaved());
  EXPECT_EQ(recording.Draws().size(), 1u) << "the badge only";
  frames(1, [&] { badge->rectTransform()->SetAnchoredPosition({0, 700}); });
  EXPECT_FALSE(recording.StartedFromSaved()) << "the badge moved out of the area the copy holds";
  frames(1, fade);
  ASSERT_EQ(recording.SavedAfter(), 3u) << "kept after the background, the board and the glow";
  frames(1, fade);
  EXPECT_TRUE(recording.StartedFromSaved());
  EXPECT_EQ(recording.Draws().size(), 2u) << "the flash and the badge only";
}

// A graphic that counts how often the renderer builds its quads.
class CountedGraphic : public Graphic {
 public:
  void Populate(MeshBuilder& mesh) override {
    ++built;
    Graphic::Populate(mesh);
  }
  int built = 0;
};

TEST_F(DamageDrawTest, AFrameWithNothingChangedBuildsNoDrawsAndWritingTheSameValuesChangesNothing) {
  GameObject* canvas = MakeCanvas();
  Image* image = MakeImage("Panel", canvas, {0, 0}, {400, 300}, {0.2f, 0.4f, 0.8f, 1});
  GameObject* object = RectTransform::CreateObject("Counted", canvas);
  auto* counted = object->AddComponent<CountedGraphic>();
  RecordingRenderBackend recording(650, 1104);
  ASSERT_TRUE(UiRenderer::DrawChanges(recording, tracker));
  // Building the first frame places the root canvas, a change whose frame is built once more.
  EXPECT_FALSE(UiRenderer::DrawChanges(recording, tracker));
  const int built = counted->built;
  const std::pair<const char*, std::function<void()>> unchanged[] = {
      {"nothing", [] {}},
      {"the same position", [&] { image->rectTransform()->SetAnchoredPosition({0, 0}); }},
      {"the same size", [&] { image->rectTransform()->SetSizeDelta({400, 300}); }},
      {"the same scale", [&] { image->transform().SetLocalScale({1, 1, 1}); }},
      {"the same colour", [&] { image->SetColor({0.2f, 0.4f, 0.8f, 1}); }},
      {"active again", [&] { image->gameObject().SetActive(true); }},
      {"enabled again", [&] { image->SetEnabled(true); }},
  };
  for (const auto& [step, write] : unchanged) {
    write();
    EXPECT_FALSE(UiRenderer::DrawChanges(recording, tracker)) << step;
    EXPECT_EQ(counted->built, built) << step;
  }
  image->SetColor({1, 0, 0, 1});
  EXPECT_TRUE(UiRenderer::DrawChanges(recording, tracker));
  EXPECT_EQ(counted->built, built + 1);
  // A second target has its own record of what it shows, so it draws although the scene did not change.
  RecordingRenderBackend other(650, 1104);
  DamageTracker otherTracker;
  EXPECT_TRUE(UiRenderer::DrawChanges(other, otherTracker));
  EXPECT_FALSE(UiRenderer::DrawChanges(recording, tracker));
  tracker.Invalidate();
  EXPECT_TRUE(UiRenderer::DrawChanges(recording, tracker));
}

TEST(DamageRegionTest, KeepsItsAreasDisjointInsideTheOutputAndFewerThanTheBound) {
  DamageRegion region(100, 100);
  region.Add({-10, -10, 20, 20});  // cut to the output
  EXPECT_EQ(region.Rects(), (std::vector<PixelRect>{{0, 0, 10, 10}}));
  region.Add({5, 5, 10, 10});  // overlaps: merged into one
  EXPECT_EQ(region.Rects(), (std::vector<PixelRect>{{0, 0, 15, 15}}));
  region.Add({200, 200, 5, 5});  // outside: nothing
  region.Add({50, 50, 0, 10});   // empty: nothing
  EXPECT_EQ(region.Rects().size(), 1u);
  for (int i = 0; i < 20; ++i) region.Add({(i % 5) * 20, 20 + (i / 5) * 20, 3, 3});
  EXPECT_LE(region.Rects().size(), static_cast<std::size_t>(DamageRegion::MaxRects));
  for (std::size_t i = 0; i < region.Rects().size(); ++i) {
    for (std::size_t j = i + 1; j < region.Rects().size(); ++j) {
      EXPECT_FALSE(region.Rects()[i].Intersects(region.Rects()[j])) << i << " and " << j;
    }
  }
  region.AddAll();
  EXPECT_TRUE(region.Whole());
}

TEST(DamageCheckTest, DifferenceIsTheBoxOfThePixelsThatDifferInColour) {
  SDL_Surface* a = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* b = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(DamageCheck::Difference(*a, *b));
  static_cast<std::uint32_t*>(b->pixels)[0] = 0xFF000000u;  // padding only
  EXPECT_FALSE(DamageCheck::Difference(*a, *b));
  static_cast<std::uint32_t*>(b->pixels)[3 + 2 * b->pitch / 4] = 0x000001u;
  static_cast<std::uint32_t*>(b->pixels)[7 + 9 * b->pitch / 4] = 0x010000u;
  EXPECT_EQ(DamageCheck::Difference(*a, *b), (PixelRect{3, 2, 5, 8}));
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
}

}  // namespace
}  // namespace engine::testing
