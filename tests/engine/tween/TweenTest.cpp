/*
 * Checks easing curves at known points, then follows tweens through the engine's frame loop. The
 * tests create tweens through Tweens, run a counted number of frames and compare the values the
 * tweens write with ones worked out by hand. The clock advances a fixed 1/60 s a frame, so a
 * duration converts to a frame count: 0.5 s is 30 frames. The fixture makes a new target object
 * for each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/core/EngineFixture.h"

namespace engine::testing {
namespace {

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
  // The enum is walked by number, so this covers the curves declared from Linear to OutElastic;
  // one placed outside that range would go unchecked.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::OutElastic); ++e) {
    SCOPED_TRACE(e);
    EXPECT_FLOAT_EQ(Easing::Evaluate(static_cast<Ease>(e), 0), 0);
    EXPECT_FLOAT_EQ(Easing::Evaluate(static_cast<Ease>(e), 1), 1);
  }
  // Out-quad is 1 - (1 - t)^2, so half time gives 1 - 0.25 = 0.75; in-quad is t^2, which gives
  // 0.25.
  EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f), 1.0f);  // the overshoot of the window pop
  EXPECT_EQ(Easing::Default, Ease::OutQuad);
  EXPECT_EQ(Easing::FromName("InOutSine"), Ease::InOutSine);
  EXPECT_EQ(Easing::FromName("Wobble"), std::nullopt);
}

class TweenTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    object = RectTransform::CreateObject("Target");
  }
  Transform& T() { return object->transform(); }
  // Frames of 1/60 s on the fixed clock.
  static void Frames(int n) { Engine::RunFrames(n); }

  GameObject* object = nullptr;
};

TEST_F(TweenTest, EndsOnTheFrameItsDurationIsReachedWithTheDefaultEase) {
  Frames(1);
  auto tween = Tweens::LocalMove(T(), {60, 0, 0}, 0.5f);
  bool done = false;
  tween->OnComplete([&] { done = true; });
  Frames(15);  // 0.25 s: out-quad gives 0.75 of the way
  EXPECT_NEAR(T().LocalPosition().x, 45, 1e-3f);
  // Now 29 of the 30 frames have run, 0.483 s, so the callback must still be waiting.
  Frames(14);
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(T().LocalPosition().x, 60);
  EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayScaledAndUnscaledClocks) {
  Time::SetTimeScale(0.5f);
  auto scaled = Tweens::Scale(T(), 3, 1);
  scaled->SetEase(Ease::Linear).SetDelay(0.5f);
  auto* image = object->AddComponent<Image>();
  auto fade = Tweens::Fade(*image, 0, 1);
  // This puts the fade on the unscaled clock, where 60 frames finish it; at half speed its alpha
  // would still be 0.5.
  fade->SetEase(Ease::Linear).SetUpdate(true);
  Frames(60);  // 1 real second = 0.5 scaled seconds: the scaled tween has only waited its delay
  EXPECT_FLOAT_EQ(T().LocalScale().x, 1);
  EXPECT_FLOAT_EQ(image->GetColor().a, 0);
  EXPECT_FALSE(fade->IsActive());
  Frames(60);
  // These 60 frames add 0.5 scaled seconds, half of the linear run from 1 to 3: 1 + 0.5 * 2 = 2.
  EXPECT_NEAR(T().LocalScale().x, 2, 1e-3f);
  Time::SetTimeScale(1);
}

TEST_F(TweenTest, SequenceRunsAppendJoinInsertIntervalsAndCallbacksInTimeOrder) {
  std::vector<std::string> calls;
  auto* group = object->AddComponent<CanvasGroup>();
  auto sequence = Tweens::NewSequence();
  // The move and the joined fade share 0 to 0.25 s, the first callback falls at 0.25, the gap
  // lasts to 0.5 and the second move to 0.75. InsertCallback takes a time from the sequence's
  // start, so "early" runs at 0.1 although it is added last.
  sequence->Append(Tweens::LocalMove(T(), {10, 0, 0}, 0.25f))
      .Join(Tweens::Fade(*group, 0.5f, 0.25f))
      .AppendCallback([&] { calls.push_back("after move at " + std::to_string(T().LocalPosition().x)); })
      .AppendInterval(0.25f)
      .Append(Tweens::LocalMove(T(), {20, 0, 0}, 0.25f))
      .InsertCallback(0.1f, [&] { calls.push_back("early"); });
  sequence->OnComplete([&] { calls.push_back("done"); });
  EXPECT_FLOAT_EQ(sequence->Duration(), 0.75f);
  Frames(15);  // 0.25 s
  EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
  Frames(29);  // 0.733 s
  EXPECT_LT(T().LocalPosition().x, 20);
  Frames(1);
  EXPECT_FLOAT_EQ(T().LocalPosition().x, 20);
  EXPECT_EQ(calls, (std::vector<std::string>{"early", "after move at 10.000000", "done"}));
}

TEST_F(TweenTest, RestartLoopsBeginFromTheCapturedStartEachTime) {
  RectTransform& rect = *object->rectTransform();
  rect.SetAnchoredPosition({169, 175});
  auto bob = Tweens::NewSequence();
  bob->Append(Tweens::AnchorPos(rect, {169, 145}, 0.5f)).Append(Tweens::AnchorPos(rect, {169, 175}, 0.5f));
  bob->SetLoops(-1);
  Frames(1 + 60 + 15);  // into the second loop by 0.25 s
  const float y = rect.AnchoredPosition().y;
  EXPECT_LT(y, 175);
  EXPECT_GT(y, 145);
  // One loop is 0.5 + 0.5 = 1 s, so 60 more frames reach the same point of the next loop.
  Frames(60);
  EXPECT_NEAR(rect.AnchoredPosition().y, y, 1e-3f);
  EXPECT_TRUE(bob->IsActive());
}

TEST_F(TweenTest, KillAllStopsWhereTheValuesAreWithoutCallingBack) {
  GameObject* other = RectTransform::CreateObject("Other");
  int callbacks = 0;
  Tweens::LocalMove(T(), {100, 0, 0}, 1)->SetEase(Ease::Linear).OnComplete([&] { ++callbacks; });
  Tweens::LocalMove(other->transform(), {0, 100, 0}, 1)->SetEase(Ease::Linear).OnComplete([&] { ++callbacks; });
  Frames(30);
  EXPECT_EQ(Tweens::KillAll(), 2);
  const Vec3 here = T().LocalPosition();
  Frames(60);
  EXPECT_EQ(T().LocalPosition(), here);
  EXPECT_NEAR(here.x, 50, 1e-3f);
  EXPECT_EQ(callbacks, 0);

  // Kill by target stops only that target's tweens; with complete it jumps to the end and calls back.
  Tweens::LocalMove(T(), {0, 0, 0}, 1)->OnComplete([&] { ++callbacks; });
  auto keep = Tweens::LocalMove(other->transform(), {0, 0, 0}, 1);
  // No frame runs between creating this tween and killing it, so the jump from x = 50 to 0 and the
  // callback come from completing it.
  EXPECT_EQ(Tweens::Kill(&T(), true), 1);
  EXPECT_EQ(T().LocalPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(keep->IsActive());
}

TEST_F(TweenTest, ATweenDiesSilentlyWithItsTarget) {
  auto* image = object->AddComponent<Image>();
  int callbacks = 0;
  auto move = Tweens::LocalMove(T(), {100, 0, 0}, 0.2f);
  move->OnComplete([&] { ++callbacks; });
  auto color = Tweens::ColorTo(*image, Color::Black(), 0.2f);
  color->OnComplete([&] { ++callbacks; });
  auto sequence = Tweens::NewSequence();
  sequence->Append(Tweens::Scale(T(), 2, 0.2f)).AppendCallback([&] { ++callbacks; });
  Frames(3);
  GameObject::Destroy(object);  // still alive this frame, but its tweens stop at once
  // 30 frames are 0.5 s, well past the 0.2 s durations: a tween that outlived its target would
  // have called back by now.
  Frames(30);
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(move->IsActive());
  EXPECT_FALSE(color->IsActive());
  EXPECT_FALSE(sequence->IsActive());
  EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

}  // namespace
}  // namespace engine::testing
