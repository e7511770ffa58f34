/*
 * Exercises the small components that react to taps and drags: click passing, toggles, sprite and
 * page switching, a virtual stick, list copying and link opening. SetUp registers the game's
 * components, builds one template that holds most of the targets and runs a frame so that their
 * start code has finished. Some tests send a click through the event system, which picks the
 * object by screen position; the others call the handlers directly with the shared `data`, and set
 * its position first where it matters.
 */
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/AppContext.h"
#include "engine/platform/Browser.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Template.h"
#include "game/ui/NewEventsTriListener.h"
#include "game/ui/NewvTogglesWitchs.h"
#include "game/ui/NewvTouchsCompoments.h"
#include "game/ui/NewvTouschIgnores.h"
#include "game/ui/NewvUIEventPassers.h"
#include "game/ui/NewvUIsCommonsLists.h"
#include "game/ui/NewvUIsDownsHides.h"
#include "game/ui/NewvUIsTemplateComponents.h"
#include "game/ui/NewvsUIsOpensURLs.h"
#include "game/ui/NewvsUIsPagesViews.h"
#include "game/ui/NewvsUIsSamsungsTouchs.h"
#include "game/ui/NewvsUIsSpritessWitchs.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "tests/game/ui/GameUiFixture.h"

using engine::GameObject;
using engine::PointerEventData;

namespace {

// Counts the clicks delivered to its object.
class ClickCounter : public engine::Component, public engine::IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override { ++clicks; }
  int clicks = 0;
};

class PointerComponentsTest : public GameUiFixture {
 protected:
  void SetUp() override {
    GameUiFixture::SetUp();
    NewvUIsTemplateComponents::Register();
    root = engine::Template::Instantiate("Prefabs/UI/TestPointers");
    ASSERT_NE(root, nullptr);
    // The toggle sets its On and Off children when it starts, so without this frame a test could
    // see them as authored.
    Frames(1);
  }
  GameObject* At(const char* path) { return root->Find(path); }
  static engine::Vec2 Centre() { return {325, 552}; }
  static engine::Vec2 Corner() { return {60, 1000}; }  // only the full-screen stack is there

  GameObject* root = nullptr;
  PointerEventData data;
};

TEST_F(PointerComponentsTest, IgnoringOverlayDeliversDownToItsTargetOnly) {
  std::vector<ClickCounter*> counters;
  for (const char* name : {"Stack/Floor", "Stack/Target", "Stack/Middle2", "Stack/Middle1"}) {
    counters.push_back(At(name)->AddComponent<ClickCounter>());
  }
  // Click returns the object on top, the overlay, even though the click was also delivered further
  // down.
  EXPECT_EQ(engine::EventSystem::Click(Corner()), At("Stack/Overlay"));
  EXPECT_EQ(counters[0]->clicks, 0);  // below the target
  EXPECT_EQ(counters[1]->clicks, 1);
  EXPECT_EQ(counters[2]->clicks, 1);
  EXPECT_EQ(counters[3]->clicks, 1);
}

TEST_F(PointerComponentsTest, PasserSendsTheClickToEverythingBeneath) {
  GameObject* overlay = At("Stack/Overlay");
  // Removed at once rather than at the end of the frame, since the click below comes before any
  // frame and must not meet the old component.
  overlay->RemoveComponentImmediate(overlay->GetComponent<NewvTouschIgnores>());
  overlay->AddComponent<NewvUIEventPassers>();
  overlay->AddComponent<NewvUIEventPassers>();  // a second passer never passes a passed click again
  std::vector<ClickCounter*> counters;
  for (const char* name : {"Stack/Floor", "Stack/Target", "Stack/Middle2", "Stack/Middle1"}) {
    counters.push_back(At(name)->AddComponent<ClickCounter>());
  }
  engine::EventSystem::Click(Corner());
  // Each of the two passers forwards the click once, so every object gets two, the floor included.
  // If forwarded clicks were forwarded again, the counts would be higher.
  for (ClickCounter* counter : counters) EXPECT_EQ(counter->clicks, 2) << counter->gameObject().Name();
}

TEST_F(PointerComponentsTest, ToggleShowsItsStateAndNotifiesOncePerClick) {
  auto* toggle = At("Toggle")->GetComponent<NewvTogglesWitchs>();
  EXPECT_TRUE(At("Toggle/On")->ActiveSelf());  // authored on, shown at start
  EXPECT_FALSE(At("Toggle/Off")->ActiveSelf());
  std::vector<bool> heard;
  // The token identifies this listener when it is removed later.
  const auto token = toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  toggle->OnPointerClick(data);
  toggle->OnPointerClick(data);
  // The toggle starts on, so the first click reports false and the second true.
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  toggle->OnPointerClick(data);
  EXPECT_TRUE(At("Toggle/Off")->ActiveSelf());
  EXPECT_FALSE(At("Toggle/On")->ActiveSelf());
  toggle->onValueChanged.RemoveListener(token);
  toggle->SetIsOn(true);
  // The three entries come from the three clicks; the change made after the removal is not heard.
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_TRUE(toggle->IsOn());
}

TEST_F(PointerComponentsTest, SpriteCyclerWrapsAndResetsAnOutOfRangeState) {
  GameObject* cycler = engine::RectTransform::CreateObject("Cycler");
  // Inactive while it is being set up, so its start code finds the sprites and the state already
  // filled in.
  cycler->SetActive(false);
  auto* image = engine::RectTransform::CreateObject("Icon", cycler)->AddComponent<engine::Image>();
  auto* switcher = cycler->AddComponent<NewvsUIsSpritessWitchs>();
  const std::uint8_t white[4] = {255, 255, 255, 255};
  for (int i = 0; i < 3; ++i) {
    switcher->Sprites.push_back(engine::Sprite::Create(engine::Texture::FromPixels(1, 1, white), {0, 0, 1, 1}));
  }
  // Three sprites allow the states 0 to 2, so 5 is out of range and falls back to 0 at the start.
  switcher->SpriteState = 5;
  std::vector<int> states;
  switcher->pointerCallback = [&](int state) { states.push_back(state); };
  cycler->SetActive(true);
  Frames(1);
  EXPECT_EQ(switcher->SpriteState, 0);
  EXPECT_EQ(image->GetSprite(), switcher->Sprites[0]);
  for (int i = 0; i < 3; ++i) switcher->OnPointerClick(data);
  // The callback hears the state after the switch: 0 goes to 1, then 2, then wraps to 0.
  EXPECT_EQ(states, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(image->GetSprite(), switcher->Sprites[0]);
}

TEST_F(PointerComponentsTest, PagedViewSnapsToTheNearestPage) {
  auto* pager = At("Pager")->GetComponent<NewvsUIsPagesViews>();
  auto* scroll = At("Pager")->GetComponent<engine::ScrollRect>();
  EXPECT_EQ(At("Pager/Pages")->rectTransform()->Size().x, 1600);
  ASSERT_EQ(pager->posList.size(), 4u);
  // Scroll positions run from 0 to 1 over four pages, so page i lies at i / 3 and page 2 at 2 / 3.
  EXPECT_NEAR(pager->posList[2], 2.0f / 3, 1e-5);
  std::vector<int> changes;
  pager->OnPageChanged = [&](int page) { changes.push_back(page); };
  pager->OnBeginDrag(data);
  // 0.55 is about 0.12 from page 2 and 0.22 from page 1 (1 / 3), so the view snaps forward to page
  // 2.
  scroll->SetHorizontalNormalizedPosition(0.55f);
  pager->OnEndDrag(data);
  EXPECT_EQ(pager->currentPageIndex, 2);
  // The change is reported when the drag ends, before the view has moved there.
  EXPECT_EQ(changes, std::vector<int>{2});
  // The snap takes 15 frames; the extra five let it settle and set stopMove.
  Frames(20);  // 1 / smooting = 0.25 s
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 2.0f / 3, 1e-3);
  EXPECT_TRUE(pager->stopMove);
  pager->pageTo(9);  // not a page: nothing
  pager->pageTo(0);
  EXPECT_EQ(changes, (std::vector<int>{2, 0}));
  // No frame has run since pageTo(0), so that call jumps at once where a drag's end glides.
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0, 1e-5);
  // 0.25 is equally far from 0 and 0.5, and the lower index wins.
  EXPECT_EQ(NewvsUIsPagesViews::NearestPage({0, 0.5f, 1}, 0.25f), 0);  // the first of equals
}

TEST_F(PointerComponentsTest, TinyDragDroppedOnItCountsAsATap) {
  auto* touch = At("Toggle")->AddComponent<NewvsUIsSamsungsTouchs>();
  int taps = 0;
  touch->SetTouchCallback([&] { ++taps; });
  // The test canvas is an overlay: world units are screen pixels.
  for (const auto& [distance, tap] : std::vector<std::pair<float, bool>>{{0.19f, true}, {0.2f, false}, {5, false}}) {
    taps = 0;
    data.position = {300, 500};
    // A new press in every round sets the point from which the distance is measured.
    touch->OnPointerDown(data);
    data.position = {300 + distance, 500};
    touch->OnDrop(data);
    EXPECT_EQ(taps, tap ? 1 : 0) << distance;
  }
}

TEST_F(PointerComponentsTest, ListenerHubAndTapToDismiss) {
  GameObject* panel = At("Toggle");
  NewEventsTriListener* hub = NewEventsTriListener::Get(panel);
  // Get adds the hub on first use and returns the same one afterwards, so handlers set through
  // either pointer land in one place.
  EXPECT_EQ(NewEventsTriListener::Get(panel), hub);
  GameObject* seen = nullptr;
  hub->onDown = [&](GameObject* sender, PointerEventData*) { seen = sender; };
  hub->OnPointerDown(data);
  EXPECT_EQ(seen, panel);
  panel->AddComponent<NewvUIsDownsHides>()->OnPointerDown(data);
  EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(PointerComponentsTest, StickFollowsTheDragWithinItsRadiusAndReportsTheAngle) {
  GameObject* area = engine::RectTransform::CreateObject("StickArea", root);
  area->rectTransform()->SetSizeDelta({600, 600});
  GameObject* base = engine::RectTransform::CreateObject("Base", area);
  base->rectTransform()->SetSizeDelta({200, 200});
  GameObject* knob = engine::RectTransform::CreateObject("Knob", base);
  auto* stick = area->AddComponent<NewvTouchsCompoments>();
  stick->content = base;
  stick->icon = knob;
  // The radius is half of the base's width: 0.5 * 200 = 100.
  stick->Distance = 0.5f;  // radius 100
  // Switched off and on again so that the enable code runs with the fields filled in; it hides the
  // stick until a touch begins.
  area->SetActive(false);
  area->SetActive(true);
  EXPECT_FALSE(base->ActiveSelf());
  std::vector<float> angles;
  stick->OnAngleChangle = [&](float a) { angles.push_back(a); };
  data.position = Centre();
  stick->OnInitializePotentialDrag(data);
  EXPECT_TRUE(base->ActiveSelf());
  // The finger is 300 units from the start, three times the radius, so the knob stops at 100 in
  // the same direction.
  data.position = Centre() + engine::Vec2{-300, 0};  // far to the left
  stick->OnDrag(data);
  EXPECT_NEAR(knob->transform().LocalPosition().x, -100, 0.01);
  // The offset is measured from where the touch began, not from the last drag, so the knob sits 20
  // above the centre.
  data.position = Centre() + engine::Vec2{0, 20};
  stick->OnDrag(data);
  EXPECT_NEAR(knob->transform().LocalPosition().y, 20, 0.01);
  ASSERT_EQ(angles.size(), 2u);
  // Angles count from straight up, with the right side positive: left is -90, up is 0, and down to
  // the right is 135.
  EXPECT_NEAR(angles[0], -90, 0.01);
  EXPECT_NEAR(angles[1], 0, 0.01);
  EXPECT_NEAR(NewvTouchsCompoments::AngleFromUp({1, -1}), 135, 0.01);
  stick->OnEndDrag(data);
  EXPECT_FALSE(base->ActiveSelf());
  // The knob returns to the centre so that the next touch does not begin with the old offset.
  EXPECT_EQ(knob->transform().LocalPosition(), engine::Vec3(0, 0, 0));
}

TEST_F(PointerComponentsTest, ListCopiesItsHiddenItemUnderItsParent) {
  auto* list = At("List")->GetComponent<NewvUIsCommonsLists>();
  EXPECT_FALSE(At("List/Item")->ActiveSelf());
  // The number is appended to the item's name, giving "Item3". The hidden original stays as it is,
  // while the copy is made active.
  engine::Transform* row = list->CreateItem(3);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->gameObject().Name(), "Item3");
  EXPECT_EQ(row->gameObject().Parent(), At("List/Rows"));
  EXPECT_TRUE(row->gameObject().ActiveSelf());
  EXPECT_EQ(row->LocalScale(), engine::Vec3::One());
  // The typed form also makes sure that the copy has the component, which the item itself lacks.
  EXPECT_NE(list->CreateItem<ClickCounter>(4)->gameObject().GetComponent<ClickCounter>(), nullptr);
}

// The link opener hands its address to the system browser launcher.
TEST_F(PointerComponentsTest, LinkOpensItsUrlInTheBrowser) {
  const auto out = dataDir / "opened.txt";
  // The output file arrives in the script as $0 and the address as $1; printf %s adds no line
  // break.
  engine::Browser::SetLauncher({"sh", "-c", "printf %s \"$1\" > \"$0\"", out.string()});
  auto* link = At("Toggle")->AddComponent<NewvsUIsOpensURLs>();
  link->Url = "https://example.org/numble";
  link->OnPointerClick(data);
  std::string opened;
  // The launched command runs on its own, so the file is read again every 10 ms, for about two
  // seconds at most.
  for (int i = 0; i < 200 && opened.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream(out) >> opened;
  }
  // This fixture has no teardown of its own, so the launcher is put back here, ahead of the
  // comparison.
  engine::Browser::SetLauncher({});
  EXPECT_EQ(opened, "https://example.org/numble");
}

}  // namespace
