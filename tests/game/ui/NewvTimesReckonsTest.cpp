/*
 * Runs the timer manager and its timers over fixed frames and checks when callbacks fire, how
 * names are given out and freed, and what cancels a timer. A test creates a timer through the
 * manager, starts it in one of its modes and then advances frames; the callbacks append labels to
 * `fired`, which the test compares. The owner object matters too, because its destruction silences
 * the timers bound to it.
 */
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/ui/NewvTimesReckons.h"
#include "game/ui/NewvTimesReckonsManager.h"
#include "tests/game/ui/GameUiFixture.h"

using engine::GameObject;

namespace {

class NewvTimesReckonsTest : public GameUiFixture {
 protected:
  NewvTimesReckonsManager& Timers() { return NewvTimesReckonsManager::Instance(); }
  GameObject* owner = nullptr;
  std::vector<std::string> fired;

  void SetUp() override {
    GameUiFixture::SetUp();
    owner = GameObject::Create("Board");
  }
  NewvTimesReckons::CallBack Record(std::string what) {
    // The label is captured by copy, so the callback stays valid after the caller's string is
    // gone.
    return [this, what] { fired.push_back(what); };
  }
  // Frames run until `what` fired (at most `limit`); -1 when it never did.
  int FramesUntilFired(const std::string& what, int limit = 30) {
    // `fired` is not cleared here: a label recorded earlier makes this return 1 after a single
    // frame, so a test that reuses a label clears the list first.
    for (int frame = 1; frame <= limit; ++frame) {
      Frames(1);
      for (const auto& each : fired) {
        if (each == what) return frame;
      }
    }
    return -1;
  }
};

TEST_F(NewvTimesReckonsTest, SecondsTimerFiresOnFirstFrameAfterItsTimeNeverInItsOwnFrame) {
  struct Case {
    float seconds;
    int frame;
  };
  // One fixed frame is 1/60 s. Started between frames (frame time 0 there), so the next frame's time is the
  // first one counted; 0.04 s needs three frames, 0.09 s six.
  for (const Case c : {Case{0, 1}, Case{-1, 1}, Case{0.04f, 3}, Case{0.09f, 6}}) {
    fired.clear();
    Timers().CreateNewvTimesReckons(owner)->StartTimerForSecond(c.seconds, Record("done"));
    EXPECT_TRUE(fired.empty()) << c.seconds;
    EXPECT_EQ(FramesUntilFired("done"), c.frame) << c.seconds;
  }
}

TEST_F(NewvTimesReckonsTest, FiredTimerUnregistersAndDestroysItsObject) {
  NewvTimesReckons* timer = Timers().CreateNewvTimesReckons("MergeAnimationTime", owner);
  // The handle turns false once the object is destroyed, whereas the raw timer pointer would
  // dangle, so the later checks go through the handle and the registry.
  engine::Handle<GameObject> object(&timer->gameObject());
  EXPECT_EQ(object->Name(), "Timer For MergeAnimationTime");
  // Lookup takes the base name, without the "Timer For " prefix that the object's name carries.
  EXPECT_EQ(Timers().GetNewvTimesReckonsBaseName("MergeAnimationTime"), timer);
  timer->StartTimerForFrame(2, Record("done"));
  EXPECT_EQ(FramesUntilFired("done"), 2);
  Frames(2);
  EXPECT_FALSE(object);
  EXPECT_EQ(Timers().GetNewvTimesReckonsBaseName("MergeAnimationTime"), nullptr);
  EXPECT_EQ(Timers().Count(), 0);
}

TEST_F(NewvTimesReckonsTest, NamedTimerReplacesThePendingOneOfItsName) {
  // Left alone, this timer would fire on its third frame. It is replaced after one, so "old" must
  // never be recorded.
  Timers().CreateNewvTimesReckons("UpdateLevelTime", owner)->StartTimerForSecond(0.05f, Record("old"));
  Frames(1);
  NewvTimesReckons* newer = Timers().CreateNewvTimesReckons("UpdateLevelTime", owner);
  newer->StartTimerForSecond(0.2f, Record("new"));
  Frames(1);  // the cancelled timer's object goes at the end of this frame; its successor stays registered
  EXPECT_EQ(Timers().GetNewvTimesReckonsBaseName("UpdateLevelTime"), newer);
  EXPECT_NE(FramesUntilFired("new"), -1);
  EXPECT_EQ(fired, std::vector<std::string>{"new"});
}

TEST_F(NewvTimesReckonsTest, AnonymousTimersTakeTheFirstFreeSuffix) {
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    NewvTimesReckons* timer = Timers().CreateNewvTimesReckons(&owner->transform());
    // No frame runs in this test, so the one-second timers stay pending and keep their names
    // taken. A null callback is accepted.
    timer->StartTimerForSecond(1, nullptr);
    names.push_back(timer->gameObject().Name());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Timer For Board", "Timer For Board0", "Timer For Board1"}));
  EXPECT_NE(GameObject::FindInScenes("Timer For Board1"), nullptr);
  // Stopping frees the plain name at once, without a frame in between, so the next timer takes it
  // although the suffixes 0 and 1 are still in use.
  Timers().GetNewvTimesReckonsBaseName("Board")->StopTimer();
  EXPECT_EQ(Timers().CreateNewvTimesReckons(owner)->ReckonName, "Timer For Board");
}

TEST_F(NewvTimesReckonsTest, DestroyedOwnerSilencesEveryMode) {
  NewvTimesReckons* seconds = Timers().CreateNewvTimesReckons(owner);
  seconds->StartTimerForSecond(0.05f, Record("seconds"));
  Timers().CreateNewvTimesReckons(owner)->StartTimerForPreMoment(2, 0.02f, Record("tick"), Record("ticks"));
  Timers().CreateNewvTimesReckons(owner)->StartForEndOfFrame(Record("end"));
  Timers().CreateNewvTimesReckons(owner)->StartTimerLaterInStart(Record("start"));
  engine::Handle<GameObject> timerObject(&seconds->gameObject());
  GameObject::Destroy(owner);  // pending destruction already counts as gone
  // Ten frames outlast the longest of the four timers: 0.05 s is three frames, and two ticks of
  // 0.02 s take even less.
  Frames(10);
  EXPECT_TRUE(fired.empty());
  EXPECT_FALSE(timerObject);
  EXPECT_EQ(Timers().GetNewvTimesReckonsBaseName("Board"), nullptr);
}

TEST_F(NewvTimesReckonsTest, ClearCancelsAllPendingTimers) {
  Timers().CreateNewvTimesReckons("EliminateMerges", owner)->StartTimerForSecond(0, Record("a"));
  Timers().CreateNewvTimesReckons(owner)->StartTimerForFrame(1, Record("b"));
  Timers().CreateNewvTimesReckons(owner)->StartTimerLaterInStart(Record("c"));
  // All three timers would fire within the next frame or so, which makes the silence after five
  // frames meaningful. The count drops to zero before any frame has run.
  Timers().ClearNewvTimesReckons();
  EXPECT_EQ(Timers().Count(), 0);
  Frames(5);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(GameObject::FindInScenes("Timer For EliminateMerges"), nullptr);
}

TEST_F(NewvTimesReckonsTest, CompletionListKeepsOrderExceptForEndOfFrame) {
  NewvTimesReckons* seconds = Timers().CreateNewvTimesReckons(owner);
  seconds->StartTimerForSecond(0.02f, Record("first"));
  // Starting a seconds timer puts its callback in the list, so one pushed afterwards runs second.
  seconds->onComplete.push_back(Record("second"));
  Frames(3);
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "second"}));

  fired.clear();
  NewvTimesReckons* end = Timers().CreateNewvTimesReckons(owner);
  // Pushed before the start, this entry is lost, because starting for the end of the frame
  // replaces the whole list.
  end->onComplete.push_back(Record("dropped"));
  end->StartForEndOfFrame(Record("end"));
  EXPECT_TRUE(fired.empty());
  Frames(1);
  EXPECT_EQ(fired, std::vector<std::string>{"end"});
}

TEST_F(NewvTimesReckonsTest, RepeatingTimerTicksThenCompletesInTheLastTickFrame) {
  NewvTimesReckons* timer = Timers().CreateNewvTimesReckons(owner);
  std::vector<int> ticks;
  std::int64_t lastTickFrame = 0;
  std::int64_t completeFrame = 0;
  timer->StartTimerForPreMoment(
      3, 0.05f,
      [&] {
        // The index is raised before the tick callback runs, so the first tick reads 1 and the
        // last reads 3, the requested count.
        ticks.push_back(timer->countIndex());
        lastTickFrame = engine::Time::FrameCount();
      },
      [&] { completeFrame = engine::Time::FrameCount(); });
  // The callbacks hold references to locals, so the timer has to finish inside this function:
  // three ticks of 0.05 s need about nine of these frames.
  Frames(30);
  EXPECT_EQ(ticks, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(completeFrame, lastTickFrame);
}

TEST_F(NewvTimesReckonsTest, StartHookRunsBeforeTheFirstUpdateAndStops) {
  NewvTimesReckons* timer = Timers().CreateNewvTimesReckons("InitDetectionTime", owner);
  timer->StartTimerLaterInStart(Record("start"));
  EXPECT_TRUE(fired.empty());
  Frames(1);
  EXPECT_EQ(fired, std::vector<std::string>{"start"});
  // The timer has already left the registry in the frame in which its hook ran.
  EXPECT_EQ(Timers().GetNewvTimesReckonsBaseName("InitDetectionTime"), nullptr);
}

TEST_F(NewvTimesReckonsTest, CallbackMayStopItsOwnTimerOrClearAll) {
  NewvTimesReckons* timer = Timers().CreateNewvTimesReckons(owner);
  timer->StartTimerForPreMoment(5, 0.02f, [&] {
    fired.push_back("tick");
    // Clearing from within a tick cancels the timer that is calling. The four remaining ticks and
    // the completion must not follow, though ten frames would be enough for them.
    Timers().ClearNewvTimesReckons();
  }, Record("complete"));
  Frames(10);
  EXPECT_EQ(fired, std::vector<std::string>{"tick"});
}

}  // namespace
