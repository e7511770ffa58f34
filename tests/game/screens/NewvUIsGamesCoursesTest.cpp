/*
 * Plays a new player's first game through its two guided drops and checks what the overlay lifts,
 * where its caption sits and what is stored at the end. SetUp enters the Run state and waits for
 * rest, so each test begins with the overlay open at step 1. From there a test drops a card, waits
 * for the next rest and looks again. The step counter in the game's logic links the two sides:
 * accepted drops advance it, and the overlay picks its target by it.
 */
#include "game/screens/NewvUIsGamesCourses.h"

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/core/NewCardController.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewvMergesItemControllers.h"
#include "game/screens/NewvsUIsGamesRuns.h"
#include "game/screens/NewvsUIsGamesTipss.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using P = NewvUIsGamesCourses;
using engine::GameObject;

// The first game of a new player: the tutorial board, its overlay at every rest until both guided drops.
class TutorialTest : public ScreensFixture {
 protected:
  // The state manager is initialised before it is asked to enter Run. Waiting for rest matters
  // because the overlay opens only then.
  void SetUp() override {
    ScreensFixture::SetUp();
    NewGamesStatesManagers::Instance().Init();
    NewGamesStatesManagers::Instance().EnterNextState(NewGamesStatesEnums::Run);
    ASSERT_TRUE(RunUntil(Resting));
  }
  static bool Resting() { return Game().isDrag && NewGamesAutomations::IsIdle(); }
  static GameObject* Cell(int column, int line) {
    return Game().NewvMergesItemControllerss.at(column).at(line)->CtrlObject();
  }
  static GameObject* FrontCard() { return Game().NewCardControllers.at(0)->CtrlObject(); }
  // Drawn on a layer of its own with the order, touchable or not.
  static ::testing::AssertionResult Lifted(GameObject* object, int order, bool touchable) {
    if (!object) return ::testing::AssertionFailure() << "no object";
    auto* canvas = object->GetComponent<engine::Canvas>();
    // A component already marked destroyed counts as absent here, as does a destroyed raycaster
    // below.
    if (!canvas || canvas->IsDestroyed()) return ::testing::AssertionFailure() << object->Name() << " has no layer";
    if (!canvas->OverrideSorting() || canvas->SortingOrder() != order) {
      return ::testing::AssertionFailure() << object->Name() << " is drawn at order " << canvas->SortingOrder();
    }
    auto* receiver = object->GetComponent<engine::GraphicRaycaster>();
    // Works both ways: with touchable false, an object that has a live raycaster fails.
    if ((receiver && !receiver->IsDestroyed()) != touchable) {
      return ::testing::AssertionFailure() << object->Name() << (touchable ? " takes no touches" : " takes touches");
    }
    return ::testing::AssertionSuccess();
  }
  // Stricter than Lifted: a component that is destroyed but still attached also counts, so let a
  // frame pass after a drop before asking.
  static bool Plain(GameObject* object) {
    return !object->GetComponent<engine::Canvas>() && !object->GetComponent<engine::GraphicRaycaster>();
  }
  // Dropped in the frame the board came to rest, right after the overlay lifted the card onto its own layer.
  static bool Drop(int column, int line) {
    return NewGamesAutomations::Drop(column, line).value("dropped", false);
  }
};

TEST_F(TutorialTest, GuidesTwoDropsThenMarksTheTutorialDone) {
  ASSERT_TRUE(Open<P>());
  P& overlay = *Pages().GetPage<P>();
  EXPECT_EQ(Game().CourseStep, 1);
  EXPECT_TRUE(overlay.course01->ActiveSelf());
  EXPECT_FALSE(overlay.course02->ActiveSelf());
  EXPECT_TRUE(Lifted(overlay.pageObject.Get(), P::OverlayOrder, true));
  // The finger is drawn above the rest but must take no touches itself.
  EXPECT_TRUE(Lifted(overlay.course01.Get(), P::FingerOrder, false));
  EXPECT_TRUE(Lifted(Cell(1, 2), P::LiftedOrder, true));
  GameObject* firstCard = FrontCard();
  EXPECT_TRUE(Lifted(firstCard, P::LiftedOrder, true));

  EXPECT_FALSE(Drop(3, 3)) << "another cell sends the card back";
  ASSERT_TRUE(RunUntil(Resting));
  // The refused card is back in the hand of five, and the step has not moved.
  EXPECT_EQ(Game().NewCardControllers.size(), 5u);
  EXPECT_TRUE(Open<P>());
  EXPECT_EQ(Game().CourseStep, 1);

  EXPECT_TRUE(Drop(1, 2));
  // Gives the lifted cell a frame to lose its layer before Plain looks at it.
  Frames(1);
  EXPECT_EQ(Game().CourseStep, 2);
  EXPECT_TRUE(Plain(Cell(1, 2)));
  ASSERT_TRUE(RunUntil(Resting));
  EXPECT_TRUE(Open<P>()) << "shown again at the next rest";
  EXPECT_FALSE(overlay.course01->ActiveSelf());
  EXPECT_TRUE(overlay.course02->ActiveSelf());
  EXPECT_TRUE(Lifted(Cell(2, 2), P::LiftedOrder, true));
  // Nothing is stored after the first drop alone; the mark turns to 1 with the second, before the
  // closing tip is checked.
  EXPECT_EQ(Prefs().GetIntData(NewGamesPlayersPrefsManagers::GameCourse), 0);

  EXPECT_TRUE(Drop(2, 2));
  Frames(1);
  EXPECT_EQ(Game().CourseStep, 3);
  EXPECT_EQ(Prefs().GetIntData(NewGamesPlayersPrefsManagers::GameCourse), 1);
  ASSERT_TRUE(RunUntil([] { return Game().isDrag; }));
  EXPECT_FALSE(Open<P>());
  EXPECT_TRUE(Open<NewvsUIsGamesTipss>()) << "the closing tip ends the tutorial";
  EXPECT_FALSE(Game().isCourse);
}

// The caption has a place of its own: clear of the score, of the cell it points at, of the hand and of the
// screen's edges, at both guided steps.
TEST_F(TutorialTest, TheCaptionCoversNeitherTheScoreNorWhatItPointsAt) {
  // The object's rectangle in the world the UI is drawn in (every page of one screen shares it).
  const auto inWorld = [](GameObject* object) {
    const auto corners = object->rectTransform()->WorldCorners();
    return engine::Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
  };
  // Edges that only touch count as apart: a box ending at x = 10 clears one that begins at 10.
  const auto apart = [](const engine::Rect& a, const engine::Rect& b) {
    return a.XMax() <= b.XMin() || b.XMax() <= a.XMin() || a.YMax() <= b.YMin() || b.YMax() <= a.YMin();
  };
  GameObject* score = Pages().GetPage<NewvsUIsGamesRuns>()->pageObject->Find("Anchors_Up/Text_Score");
  ASSERT_NE(score, nullptr);
  // The column is also the step's target: dropping on (1, 2) leads to the second pass, whose
  // target is (2, 2).
  for (const int column : {1, 2}) {
    ASSERT_TRUE(Open<P>());
    GameObject* caption = Child<P>("Static_Image_Caption");
    ASSERT_NE(caption, nullptr);
    const engine::Rect box = inWorld(caption);
    EXPECT_TRUE(apart(box, inWorld(score))) << column;
    EXPECT_TRUE(apart(box, inWorld(Cell(column, 2)))) << column;
    EXPECT_TRUE(apart(box, inWorld(FrontCard()))) << column;
    // The root canvas stands for the whole screen, measured in the same world units as the
    // caption.
    const engine::Rect screen = inWorld(&engine::Canvas::Of(*caption)->RootCanvas()->gameObject());
    EXPECT_GE(box.XMin(), screen.XMin());
    EXPECT_LE(box.XMax(), screen.XMax());
    ASSERT_TRUE(Drop(column, 2));
    ASSERT_TRUE(RunUntil(Resting));
  }
}

TEST_F(TutorialTest, AtStepThreeTheOverlayPointsAtNothing) {
  // Closed first, so that showing it again makes it read the step set in between.
  Pages().ClosePage<P>();
  Frames(20);
  Game().CourseStep = 3;
  Show<P>();
  P& overlay = *Pages().GetPage<P>();
  EXPECT_FALSE(overlay.course01->ActiveSelf());
  EXPECT_FALSE(overlay.course02->ActiveSelf());
  for (int column : {1, 2}) EXPECT_TRUE(Plain(Cell(column, 2)));
  EXPECT_TRUE(Plain(FrontCard()));
}

// Both guided drops come first, since the second one stores the tutorial as done; entering Run
// again must then give an ordinary game.
TEST_F(TutorialTest, AGameAfterTheTutorialIsNotOne) {
  ASSERT_TRUE(Drop(1, 2));
  ASSERT_TRUE(RunUntil(Resting));
  ASSERT_TRUE(Drop(2, 2));
  ASSERT_TRUE(RunUntil([] { return Game().isDrag; }));
  NewGamesStatesManagers::Instance().EnterNextState(NewGamesStatesEnums::Run);
  ASSERT_TRUE(RunUntil(Resting));
  EXPECT_FALSE(Game().isCourse);
  EXPECT_FALSE(Open<P>());
}

}  // namespace
