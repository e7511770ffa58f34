/*
 * Plays pointer gestures against a small canvas and checks which objects receive which events, and
 * in what order. Gestures enter through EventSystem calls or, in one test, as SDL events; handler
 * components on the hit objects append lines to a shared journal, which the tests compare with the
 * expected sequence. Button tests count listener calls instead. The journal outlives a single
 * test, so the fixture empties it before building the canvas.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

// A static journal lets components made by AddComponent, which is given no arguments here, write
// where the test can read.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Writes "<object>:<event>" for each pointer event it receives.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("end"); }

 private:
  // The name is that of the object receiving the event, not the one under the pointer, which is
  // what makes bubbling visible: a click on Child is logged as "Parent:click".
  void Note(const char* what) { Journal().push_back(gameObject().Name() + ":" + what); }
};

class DropTarget : public Component, public IDropHandler {
 public:
  // Reads the dragged object's name from the event, so pointerDrag must still be set when the drop
  // is delivered.
  void OnDrop(PointerEventData& data) override {
    Journal().push_back(gameObject().Name() + ":drop from " + data.pointerDrag->Name());
  }
};

using Lines = std::vector<std::string>;

class EventSystemTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Journal().clear();
    canvas = MakeCanvas();
  }
  // Press at `from`, move in `steps` to `to`, release; one frame for it all.
  void Gesture(Vec2 from, Vec2 to, int steps = 4) {
    EventSystem::PointerDown(0, from);
    // The cast avoids integer division, which would give 0 for each step but the last. With 4
    // steps over 40 px the moves land at 10, 20, 30 and 40 px.
    for (int i = 1; i <= steps; ++i) EventSystem::PointerMove(0, Vec2::Lerp(from, to, static_cast<float>(i) / steps));
    EventSystem::PointerUp(0, to);
    Engine::RunFrame();
  }

  GameObject* canvas = nullptr;
};

TEST_F(EventSystemTest, ClickUnderTheThresholdAndDragBeyondIt) {
  Image* item = MakeImage("Item", canvas, {0, 0}, {300, 300});
  item->gameObject().AddComponent<Recorder>();
  const Vec2 at = ScreenOf({0, 0});

  Gesture(at, at + Vec2{6, 6});  // 8.5 px: under the 10 px threshold
  EXPECT_EQ(Journal(), (Lines{"Item:down", "Item:up", "Item:click"}));

  Journal().clear();
  Gesture(at, at + Vec2{40, 0});
  // The first move, at exactly 10 px, already begins the drag and also counts as a drag, hence
  // four drags for four moves. The drag takes the place of the click, and "up" comes before "end".
  EXPECT_EQ(Journal(), (Lines{"Item:down", "Item:begin", "Item:drag", "Item:drag", "Item:drag", "Item:drag",
                              "Item:up", "Item:end"}));
}

TEST_F(EventSystemTest, DraggingAButtonInsideAScrollViewCancelsItsClick) {
  Image* view = MakeImage("View", canvas, {0, 0}, {600, 600});
  Image* content = MakeImage("Content", &view->gameObject(), {0, 0}, {600, 1200});
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  scroll->SetContent(&content->gameObject());
  scroll->SetHorizontal(false);
  Image* buttonImage = MakeImage("Button", &content->gameObject(), {0, 0}, {200, 100});
  int clicks = 0;
  buttonImage->gameObject().AddComponent<Button>()->OnClick().AddListener([&] { ++clicks; });
  const Vec2 at = ScreenOf({0, 0});

  Gesture(at, at + Vec2{0, 5});
  EXPECT_EQ(clicks, 1);
  // Taken after the short press, so the difference below measures the drag alone.
  const Vec2 before = content->rectTransform()->AnchoredPosition();
  Gesture(at, at + Vec2{0, 50});
  EXPECT_EQ(clicks, 1);
  // The content follows the pointer from where the drag began (12.5 px in): 37.5 px, 75 canvas units.
  EXPECT_NEAR(content->rectTransform()->AnchoredPosition().y - before.y, 75, 1e-3f);
}

TEST_F(EventSystemTest, DropGoesToTheFirstHandlerUpFromTheObjectUnderThePointer) {
  Image* card = MakeImage("Card", canvas, {-300, 0}, {100, 100});
  card->gameObject().AddComponent<Recorder>();
  Image* cell = MakeImage("Cell", canvas, {300, 0}, {200, 200});
  cell->gameObject().AddComponent<DropTarget>();
  Image* icon = MakeImage("Icon", &cell->gameObject(), {0, 0}, {50, 50});  // no handler: bubbles to Cell
  (void)icon;

  // The card stays where it is, so the cell is what lies under the pointer at release.
  Gesture(ScreenOf({-300, 0}), ScreenOf({300, 0}));
  // The drop arrives between the card's "up" and "end", so the card can still react in its end
  // handler after the cell has taken the drop.
  EXPECT_EQ(Journal(), (Lines{"Card:down", "Card:begin", "Card:drag", "Card:drag", "Card:drag", "Card:drag",
                              "Card:up", "Cell:drop from Card", "Card:end"}));

  Journal().clear();
  // (0, 400) lies outside the cell, which spans 200 to 400 across and -100 to 100 up. The drag
  // must still end.
  Gesture(ScreenOf({-300, 0}), ScreenOf({0, 400}));  // released over nothing: no drop
  EXPECT_EQ(Journal().back(), "Card:end");
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Cell:drop from Card"), 0);
}

TEST_F(EventSystemTest, EventsBubbleToTheFirstHandlerAndCanBeDeliveredToOneObject) {
  Image* parent = MakeImage("Parent", canvas, {0, 0}, {300, 300});
  parent->gameObject().AddComponent<Recorder>();
  Image* child = MakeImage("Child", &parent->gameObject(), {0, 0}, {100, 100});

  EXPECT_EQ(EventSystem::Click(ScreenOf({0, 0})), &parent->gameObject());
  EXPECT_EQ(Journal(), (Lines{"Parent:down", "Parent:up", "Parent:click"}));

  Journal().clear();
  PointerEventData data;
  // Execute does not bubble: Child has no click handler, so the call returns false and Parent
  // hears nothing of it.
  EXPECT_FALSE(ExecuteEvents::Execute(&child->gameObject(), data, PointerEventKind::Click));
  EXPECT_TRUE(ExecuteEvents::Execute(&parent->gameObject(), data, PointerEventKind::Click));
  EXPECT_EQ(Journal(), (Lines{"Parent:click"}));
}

TEST_F(EventSystemTest, MouseAndTouchFromSdlFeedTheSameSystem) {
  Image* item = MakeImage("Item", canvas, {0, 0}, {300, 300});
  item->gameObject().AddComponent<Recorder>();

  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = 325;  // window coordinates: y from the top
  press.button.y = 552;
  // Copying the press keeps the button and position, so the release lands on the same item and
  // makes a click.
  SDL_Event release = press;
  release.type = SDL_MOUSEBUTTONUP;
  Engine::SdlEvent.Invoke(press);
  Engine::SdlEvent.Invoke(release);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.5f;
  Engine::SdlEvent.Invoke(finger);
  finger.type = SDL_FINGERUP;
  Engine::SdlEvent.Invoke(finger);
  Engine::RunFrame();

  EXPECT_EQ(Journal(), (Lines{"Item:down", "Item:up", "Item:click", "Item:down", "Item:up", "Item:click"}));
  // The release flag still holds after the frame that handled it and is cleared by the next one.
  EXPECT_TRUE(EventSystem::PrimaryReleasedThisFrame());
  Engine::RunFrame();
  EXPECT_FALSE(EventSystem::PrimaryReleasedThisFrame());
}

TEST_F(EventSystemTest, ButtonListenersByKeyAreBoundOnceAndDisabledButtonsIgnoreClicks) {
  Image* image = MakeImage("Button", canvas, {0, 0}, {200, 100});
  auto* button = image->gameObject().AddComponent<Button>();
  int sounds = 0;
  int actions = 0;
  button->OnClick().AddListener("click-sound", [&] { ++sounds; });
  // The key is already bound, so this adds no second call: one click gives one sound.
  button->OnClick().AddListener("click-sound", [&] { ++sounds; });
  const auto token = button->OnClick().AddListener([&] { ++actions; });

  EventSystem::Click(ScreenOf({0, 0}));
  EXPECT_EQ(sounds, 1);
  EXPECT_EQ(actions, 1);

  // The token removes just the unkeyed listener. After the button is enabled again a click raises
  // sounds to 2 while actions stays at 1.
  button->OnClick().RemoveListener(token);
  button->SetInteractable(false);
  EventSystem::Click(ScreenOf({0, 0}));
  EXPECT_EQ(sounds, 1);
  EXPECT_EQ(image->StateTint(), button->Colors().disabled);
  button->SetInteractable(true);
  EventSystem::Click(ScreenOf({0, 0}));
  EXPECT_EQ(sounds, 2);
  EXPECT_EQ(actions, 1);
}

}  // namespace
}  // namespace engine::testing
