/*
 * Drives a FocusNavigator over real buttons on a canvas and checks which control holds the focus
 * after each step, scope change or press. Buttons append their name to a shared list when clicked,
 * so a test can tell a press that went through from one that was refused. Steps come first, since
 * a press acts on the focus the last step left. The ring is handed to the navigator during set-up
 * and is checked only after a frame has run.
 */
#include "engine/ui/FocusNavigator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenMarker.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

class FocusNavigatorTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas();
    ring = ScreenMarker::Create("Ring", ScreenMarker::Style::Frame, Color::White(), 10);
    navigator.SetRing(ring);
  }

  // A button of 200 x 100 units at `position`, counting its presses.
  GameObject* AddButton(const std::string& name, Vec2 position, GameObject* parent = nullptr) {
    // Without a parent the button hangs on the canvas from SetUp. Later siblings are drawn over
    // earlier ones, so the order of calls decides what covers what.
    Image* image = MakeImage(name, parent ? parent : canvas, position, {200, 100});
    auto* button = image->gameObject().AddComponent<Button>();
    // The name is captured by value because the listener outlives this call.
    button->OnClick().AddListener([this, name] { pressed.push_back(name); });
    return &image->gameObject();
  }

  // Takes the given number of steps, forwards for a positive delta and backwards for a negative
  // one, and writes "-" where a step leaves no focus.
  std::vector<std::string> Walk(int steps, int delta) {
    std::vector<std::string> names;
    for (int i = 0; i < steps; ++i) {
      GameObject* focused = navigator.Step(delta, nullptr);
      names.push_back(focused ? focused->Name() : "-");
    }
    return names;
  }

  GameObject* canvas = nullptr;
  ScreenMarker* ring = nullptr;
  FocusNavigator navigator;
  std::vector<std::string> pressed;
};

TEST_F(FocusNavigatorTest, StepsInReadingOrderAndWrapsBothWays) {
  // Made out of order: the walk follows the screen (rows from the top, left to right within a row; a
  // few pixels of height do not make a new row).
  AddButton("BottomRight", {300, -600});
  AddButton("TopRight", {300, 600});
  AddButton("BottomLeft", {-300, -590});
  AddButton("TopLeft", {-300, 610});
  AddButton("Middle", {0, 0});
  // Six steps over five buttons: the sixth wraps from BottomRight to TopLeft.
  EXPECT_EQ(Walk(6, 1),
            (std::vector<std::string>{"TopLeft", "TopRight", "Middle", "BottomLeft", "BottomRight", "TopLeft"}));
  // Dropping the focus makes the backward walk start from nothing, so its first step lands on the
  // last button and not on one next to TopLeft.
  navigator.Clear();
  EXPECT_EQ(Walk(2, -1), (std::vector<std::string>{"BottomRight", "BottomLeft"}));
}

TEST_F(FocusNavigatorTest, OnlyControlsATapWouldReachTakeTheFocus) {
  GameObject* covered = AddButton("Covered", {0, 400});
  AddButton("Open", {0, -400});
  GameObject* disabled = AddButton("Disabled", {0, 0});
  // The cover spans heights 250 to 550 and this button only -50 to 50, so being disabled is the
  // one thing that keeps it out of the walk.
  disabled->GetComponent<Button>()->SetInteractable(false);
  MakeImage("Cover", canvas, {0, 400}, {400, 300});  // drawn over the first button, takes its rays
  // With a single reachable control each step wraps round to that same control.
  EXPECT_EQ(Walk(3, 1), (std::vector<std::string>{"Open", "Open", "Open"}));
  EXPECT_FALSE(FocusNavigator::IsReachable(*covered));
  // Press makes the reachability check itself and needs no focus; the empty list below shows that
  // no listener ran.
  EXPECT_FALSE(FocusNavigator::Press(*covered));
  EXPECT_TRUE(pressed.empty());
}

TEST_F(FocusNavigatorTest, ActivatePressesAsATapAndOnlyWhileTheControlIsStillReachable) {
  GameObject* button = AddButton("Play", {0, 0});
  EXPECT_FALSE(navigator.Activate());  // nothing focused yet
  navigator.Step(1, nullptr);
  EXPECT_TRUE(navigator.Activate());
  EXPECT_EQ(pressed, std::vector<std::string>{"Play"});
  // A pop-up comes over it before the next press: the press does nothing, the focus goes.
  MakeImage("Popup", canvas, {0, 0}, {600, 600});
  // Reachability is judged at the moment of the press, not when the step was taken: the 600 x 600
  // image now hides the whole 200 x 100 button.
  EXPECT_FALSE(navigator.Activate());
  navigator.Refresh();
  EXPECT_EQ(navigator.Focused(), nullptr);
  // Still the one entry from the first press, so the refused one never reached the listener.
  EXPECT_EQ(pressed.size(), 1u);
  (void)button;
}

TEST_F(FocusNavigatorTest, AFocusDoesNotOutliveItsScopeOrItsControl) {
  GameObject* first = AddButton("First", {0, 200});
  AddButton("Second", {0, -200});
  navigator.SetScope("page#1");
  navigator.Step(1, nullptr);
  ASSERT_EQ(navigator.Focused(), first);
  // Setting the scope it already has must keep the focus, so callers can repeat the call freely.
  navigator.SetScope("page#1");
  EXPECT_EQ(navigator.Focused(), first);
  navigator.SetScope("page#2");  // the page was shown again: a step of the old showing is gone
  EXPECT_EQ(navigator.Focused(), nullptr);
  EXPECT_FALSE(navigator.Activate());
  navigator.Step(1, nullptr);
  first->GetComponent<Button>()->SetInteractable(false);  // turned off: no longer focused
  // No Refresh and no frame lies between the change and this query, so the answer has to reflect
  // the control's present state.
  EXPECT_EQ(navigator.Focused(), nullptr);
  // Turned on again first, so that being disabled cannot be what empties the focus after the
  // destruction.
  first->GetComponent<Button>()->SetInteractable(true);
  GameObject::DestroyImmediate(first);
  EXPECT_EQ(navigator.Focused(), nullptr);
  EXPECT_EQ(navigator.Step(1, nullptr)->Name(), "Second");
  EXPECT_TRUE(pressed.empty());
}

TEST_F(FocusNavigatorTest, WalkingPastTheEndCanLeaveNoFocusForTheCallersOwnStop) {
  AddButton("A", {0, 200});
  AddButton("B", {0, -200});
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) {
    // With the third argument true, a step past the last control gives null instead of wrapping,
    // and the step after that starts again at the first: A, B, none, A.
    GameObject* focused = navigator.Step(1, nullptr, true);
    names.push_back(focused ? focused->Name() : "-");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "-", "A"}));
  // The predicate narrows the candidates to the objects it accepts; the loop above left the focus
  // on A.
  GameObject* onlyB = navigator.Step(1, [](GameObject& o) { return o.Name() == "B"; });
  EXPECT_EQ(onlyB->Name(), "B");
}

TEST_F(FocusNavigatorTest, TheRingFollowsItsTargetAndHidesWhenItGoes) {
  GameObject* button = AddButton("Moving", {0, 0});
  navigator.Step(1, nullptr);
  // The ring takes up its target's place and visibility during a frame, so each change below needs
  // a frame before it is checked.
  Engine::RunFrame();
  ASSERT_TRUE(ring->Showing());
  button->rectTransform()->SetAnchoredPosition({200, 300});
  Engine::RunFrame();
  GameObject* drawn = ring->gameObject().Find("Marker");
  ASSERT_NE(drawn, nullptr);
  const auto corners = drawn->rectTransform()->WorldCorners();
  // Corners 0 and 2 lie on a diagonal, so their mean is the centre. The ring has its own canvas,
  // which converts that point to pixels; canvas (200, 300) is pixel (425, 702) at half scale.
  const Vec2 centre = ring->gameObject().GetComponent<Canvas>()->WorldToScreen((corners[0] + corners[2]) / 2);
  EXPECT_NEAR(centre.x, ScreenOf({200, 300}).x, 1);
  EXPECT_NEAR(centre.y, ScreenOf({200, 300}).y, 1);
  button->SetActive(false);
  Engine::RunFrame();
  EXPECT_FALSE(ring->Showing());
  // No new step is taken: hiding the button did not make the ring forget it.
  button->SetActive(true);
  Engine::RunFrame();
  EXPECT_TRUE(ring->Showing());
  // Here the target is gone for good when the next frame runs, and the ring has to hide without
  // it.
  GameObject::DestroyImmediate(button);
  Engine::RunFrame();
  EXPECT_FALSE(ring->Showing());
}

}  // namespace
}  // namespace engine::testing
