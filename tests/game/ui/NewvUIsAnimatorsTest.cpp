/*
 * Plays the animation components of the game's UI at a fixed 1/60 s a frame and compares
 * positions, scales, colours and opacities with the values expected at chosen frames. SetUp builds
 * a template that holds both a player of named groups and a player of page groups; other effects
 * are put together by hand in their own tests. Completions set the shared `done` flag and fail if
 * they run while it is still set, so a test clears it between two runs.
 */
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Template.h"
#include "game/ui/NewvUIsAnimators.h"
#include "game/ui/NewvUIsBubblingsEffects.h"
#include "game/ui/NewvUIsFactorysProductsEffects.h"
#include "game/ui/NewvUIsTemplateComponents.h"
#include "game/ui/NewvsUIsPagesAnimators.h"
#include "game/ui/NewvsUIsSelfsRotates.h"
#include "game/ui/NewvsUIsWindowsOpensAnimations.h"
#include "tests/game/ui/GameUiFixture.h"

using engine::GameObject;
using Info = NewvUIsAnimatorsInfo;
using PageType = NewvUIEDAnimatorData::AniType;

namespace {

class NewvUIsAnimatorsTest : public GameUiFixture {
 protected:
  void SetUp() override {
    GameUiFixture::SetUp();
    // Registration comes before Instantiate, so that the game's component types are known when the
    // template is built.
    NewvUIsTemplateComponents::Register();
    object = engine::Template::Instantiate("Prefabs/UI/TestAnimations");
    ASSERT_NE(object, nullptr);
    named = object->GetComponent<NewvUIsAnimators>();
    page = object->GetComponent<NewvsUIsPagesAnimators>();
  }
  // Frames run until `done` is true (at most `limit`); -1 when it never is.
  static int FramesUntil(const bool& done, int limit = 60) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frames(1);
      if (done) return frame;
    }
    return -1;
  }

  GameObject* object = nullptr;
  NewvUIsAnimators* named = nullptr;
  NewvsUIsPagesAnimators* page = nullptr;
  bool done = false;
  NewvUIsAnimators::Completion Done() {
    return [this] {
      EXPECT_FALSE(done) << "completion ran twice";
      done = true;
    };
  }
};

TEST_F(NewvUIsAnimatorsTest, GroupsWithoutStepsOrMissingCompleteAtOnce) {
  named->RunAnimation("NoSuchAnimation", Done());
  EXPECT_TRUE(done);
  done = false;
  named->RunAnimation("Empty", Done());  // an empty named group does not wait its AnimationTime
  EXPECT_TRUE(done);
  done = false;
  page->RunAnimation(PageType::Disable, Done());  // a page group without a step list
  EXPECT_TRUE(done);
  done = false;
  page->RunAnimation(PageType::None, Done());
  EXPECT_TRUE(done);
}

TEST_F(NewvUIsAnimatorsTest, PageGroupWithEmptyStepsWaitsItsAnimationTime) {
  page->RunAnimation(PageType::Enable, Done());
  EXPECT_FALSE(done);
  EXPECT_EQ(FramesUntil(done), 18);  // 0.3 s at 1/60 s a frame
}

TEST_F(NewvUIsAnimatorsTest, StepsSetTheirStartAndTweenToTheirEnd) {
  GameObject* both = object->Find("Both");
  GameObject* imageOnly = object->Find("ImageOnly");
  named->RunAnimation("Appear", Done());
  EXPECT_EQ(object->transform().LocalPosition().y, -50);  // without a delay the start shows at once
  Frames(1);
  EXPECT_EQ(both->GetComponent<engine::CanvasGroup>()->Alpha(), 1);  // still in its 0.05 s delay
  Frames(12);
  // Thirteen frames, about 0.22 s, have now run, which is enough for the steps checked here to
  // reach their ends.
  EXPECT_EQ(object->transform().LocalPosition(), engine::Vec3(0, 50, 0));
  // With an opacity group on the object only the group fades; the image keeps its colour.
  EXPECT_FLOAT_EQ(both->GetComponent<engine::CanvasGroup>()->Alpha(), 0.9f);
  EXPECT_FLOAT_EQ(both->GetComponent<engine::Image>()->GetColor().a, 1);
  // The colour step wins over the image-only fade on the same frame order: the colour ends opaque blue.
  EXPECT_EQ(imageOnly->GetComponent<engine::Image>()->GetColor(), (engine::Color{0, 0, 1, 1}));
  // The group's completion follows the group's own time, so it is still pending although these
  // steps have arrived.
  EXPECT_FALSE(done);
  EXPECT_NE(FramesUntil(done), -1);
}

TEST_F(NewvUIsAnimatorsTest, FadeWithoutGroupFadesTheImageAlpha) {
  Info fade;
  fade.targetType = Info::AniTargetType::Other;
  fade.Target = object->Find("ImageOnly");
  fade.aniType = Info::AniType::Fade;
  fade.AniTime = 0.05f;
  fade.StartFade = 0;
  fade.EndFade = 0.5f;
  // A single step can be played directly, without a group or a completion.
  named->RunAnimation(fade);
  // The fade lasts three frames (0.05 s). Six are run so that the end value is also seen to stay.
  Frames(6);
  EXPECT_FLOAT_EQ(object->Find("ImageOnly")->GetComponent<engine::Image>()->GetColor().a, 0.5f);
}

TEST_F(NewvUIsAnimatorsTest, StepOnMissingTargetIsSkippedAndTheGroupStillCompletes) {
  Info orphan;
  // The type asks for another object, but Target stays unset, so there is nothing to scale.
  orphan.targetType = Info::AniTargetType::Other;
  orphan.aniType = Info::AniType::Scale;
  orphan.StartScale = {0, 0, 0};
  orphan.AniTime = 0.1f;
  // The group time of 0.11 s is 6.6 frames and ends on the seventh. The step's own 0.1 s would end
  // on the sixth, so the expected 7 shows that the group time decides.
  NewvUIsAnimatorsData group{"Orphan", 0.11f, std::vector<Info>{orphan}};
  named->DataList.push_back(group);
  named->RunAnimation("Orphan", Done());
  // The step must not fall back to the animator's own object, which would have been set to its
  // start scale of zero.
  EXPECT_EQ(object->transform().LocalScale(), engine::Vec3::One());
  EXPECT_EQ(FramesUntil(done), 7);
}

TEST_F(NewvUIsAnimatorsTest, PlayingOnAnInactiveObjectActivatesIt) {
  object->SetActive(false);
  named->RunAnimation("Appear", Done());
  EXPECT_TRUE(object->ActiveSelf());
  // Activation alone would not show that the animation runs, so the completion is awaited as well.
  EXPECT_NE(FramesUntil(done), -1);
}

TEST_F(NewvUIsAnimatorsTest, SelfRotationTurnsByItsAngleEverySecond) {
  ASSERT_NE(object->GetComponent<NewvsUIsSelfsRotates>(), nullptr);
  Frames(30);
  // Thirty frames are half a second, so 45 degrees means a rate of 90 degrees a second.
  EXPECT_NEAR(object->transform().LocalEulerAngles().z, 45, 0.01);
}

TEST_F(NewvUIsAnimatorsTest, WindowPopInScalesUpThenDarkensTheMaskOnTheUnscaledClock) {
  GameObject* window = engine::RectTransform::CreateObject("Window");
  auto* mask = engine::RectTransform::CreateObject("Mask", window)->AddComponent<engine::Image>();
  auto* pop = window->AddComponent<NewvsUIsWindowsOpensAnimations>();
  // With the time scale at zero the scaled clock stands still, so the movement seen below can come
  // from the unscaled clock alone.
  engine::Time::SetTimeScale(0);
  pop->PlayOpenAnimation();
  EXPECT_EQ(window->transform().LocalScale(), engine::Vec3(0, 0, 1));
  EXPECT_EQ(mask->GetColor(), engine::Color::Clear());
  Frames(10);
  EXPECT_GT(window->transform().LocalScale().x, 0.5f);
  // The mask is still clear while the window grows: its darkening comes after the scaling, not
  // beside it.
  EXPECT_EQ(mask->GetColor().a, 0);
  Frames(25);
  EXPECT_EQ(window->transform().LocalScale(), engine::Vec3::One());
  EXPECT_FLOAT_EQ(mask->GetColor().a, 165.0f / 255.0f);
  // The time scale is static state and would freeze the animations of later tests if it stayed at
  // zero.
  engine::Time::SetTimeScale(1);
}

TEST_F(NewvUIsAnimatorsTest, BobbingMarkerLoopsBetweenItsTwoPlaces) {
  GameObject* marker = engine::RectTransform::CreateObject("Marker");
  marker->AddComponent<NewvUIsFactorysProductsEffects>();
  engine::RectTransform* rect = marker->rectTransform();
  // Frame 29 is one short of the delay's 30. Frame 78 is 48 frames past the delay, at the end of
  // the first leg, and frame 125 is one short of the end of the second. Frame 150 is then 24
  // frames into the next loop, halfway through a 48-frame leg, which gives 169 / 2 = 84.5 and 145
  // / 2 = 72.5. The start delay is not repeated.
  Frames(29);  // the 0.5 s start delay
  EXPECT_NEAR(rect->AnchoredPosition().y, 0, 0.01);
  Frames(49);
  EXPECT_NEAR(rect->AnchoredPosition().x, 169, 0.01);
  EXPECT_NEAR(rect->AnchoredPosition().y, 145, 0.01);
  Frames(47);
  EXPECT_NEAR(rect->AnchoredPosition().y, 175, 1);
  Frames(25);  // halfway through the first leg again: each loop restarts from the state at the first start
  EXPECT_NEAR(rect->AnchoredPosition().x, 84.5, 0.5);
  EXPECT_NEAR(rect->AnchoredPosition().y, 72.5, 0.5);
}

TEST_F(NewvUIsAnimatorsTest, BubblesRiseFadeAndReturnToThePool) {
  GameObject* background = engine::RectTransform::CreateObject("Bubbles");
  // The object stays inactive until its template child and its settings are in place, because
  // enabling it fills the pool and starts the first bubble.
  background->SetActive(false);
  GameObject* model = engine::RectTransform::CreateObject(NewvUIsBubblingsEffects::TemplateChildName, background);
  model->AddComponent<engine::Image>();
  model->rectTransform()->SetSizeDelta({40, 40});
  auto* bubbles = background->AddComponent<NewvUIsBubblingsEffects>();
  // Equal minimum and maximum take the chance out of duration and scale, so exact values can be
  // expected.
  bubbles->minDuration = bubbles->maxDuration = 0.5f;
  bubbles->minScale = bubbles->maxScale = 1;
  // Ten seconds is far longer than this test runs, so no second bubble disturbs the live count.
  bubbles->intervalTime = 10;
  background->SetActive(true);
  EXPECT_FALSE(model->ActiveSelf());
  EXPECT_EQ(background->ChildCount(), 1 + NewvUIsBubblingsEffects::InitialPool);
  ASSERT_EQ(bubbles->LiveCount(), 1);
  GameObject* bubble = nullptr;
  // The template and the waiting pool objects are inactive, so the one active child is the live
  // bubble.
  for (GameObject* child : background->Children()) {
    if (child->ActiveSelf()) bubble = child;
  }
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->rectTransform()->AnchoredPosition().y, -40);
  Frames(15);  // 0.25 s: rising at (2208 + 80) / 0.5 s, opacity (0.5 - 0.125) / 0.5
  EXPECT_NEAR(bubble->rectTransform()->AnchoredPosition().y, -40 + 4576 * 0.25, 5);
  EXPECT_NEAR(bubble->GetComponent<engine::Image>()->GetColor().a, 0.75, 0.02);
  // This makes 31 frames in all, one past the bubble's life of 0.5 s.
  Frames(16);
  EXPECT_FALSE(bubble->ActiveSelf());
  EXPECT_EQ(bubbles->LiveCount(), 0);
  background->SetActive(false);
  background->SetActive(true);  // enabling again starts a new bubble at once
  EXPECT_EQ(bubbles->LiveCount(), 1);
}

}  // namespace
