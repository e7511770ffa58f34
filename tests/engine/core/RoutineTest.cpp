/*
 * Checks when routines resume and what ends them. Most tests start a coroutine of a component with
 * StartRoutine, run a number of fixed-clock frames and compare the frame numbers that its steps
 * recorded. The fixed clock makes waits exact, so a wait in seconds translates into a known frame.
 * The rest check the ways a routine ends: by id, all at once, with its component or object, or by
 * an exception.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "tests/engine/core/EngineFixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Records, per step, the frame in which the step ran.
struct Runner : Component {
  std::vector<std::int64_t> frames;
  void Mark() { frames.push_back(Time::FrameCount()); }

  Routine Waits(float scaled, float real) {
    Mark();
    co_await WaitSeconds{scaled};
    Mark();
    co_await WaitRealtime{real};
    Mark();
  }
  Routine Forever() {
    while (true) {
      co_await NextFrame{};
      Mark();
    }
  }
  Routine Inner() {
    co_await NextFrame{};
    Mark();
  }
  Routine Outer() {
    co_await Inner();
    co_await Inner();
    Mark();
  }
  // The condition holds from the start, so any delay before the mark comes from the scheduler and
  // not from the condition.
  Routine UntilTrue() {
    co_await WaitUntil{[] { return true; }};
    Mark();
  }
  Routine Throws() {
    // Waiting first makes the exception arise when the frame loop resumes the routine, not inside
    // StartRoutine.
    co_await NextFrame{};
    throw std::runtime_error("bad step");
  }
};

class RoutineTest : public EngineFixture {
 protected:
  void SetUp() override {
    // The engine must be up before objects are created, so the base set-up comes first.
    EngineFixture::SetUp();
    object = GameObject::Create("R");
    runner = object->AddComponent<Runner>();
  }
  GameObject* object = nullptr;
  // Not owned by the test. After the component is removed this pointer must not be used.
  Runner* runner = nullptr;
};

TEST_F(RoutineTest, StartsAtOnceAndResumesWhenItsWaitIsOver) {
  Engine::RunFrame();  // frame 1, t = 1/60
  runner->StartRoutine(runner->Waits(0.5f, 1.0f));
  Engine::RunFrames(100);
  // 0.5 s after frame 1 is frame 31; one real second later frame 91.
  EXPECT_THAT(runner->frames, ElementsAre(1, 31, 91));
}

TEST_F(RoutineTest, ScaledWaitsStopAtTimeScaleZeroWhileRealWaitsGoOn) {
  struct Both : Component {
    bool scaledDone = false;
    bool realDone = false;
    Routine Scaled() {
      co_await WaitSeconds{1};
      scaledDone = true;
    }
    Routine Real() {
      co_await WaitRealtime{30};
      realDone = true;
    }
  };
  auto* both = object->AddComponent<Both>();
  Time::SetTimeScale(0);
  both->StartRoutine(both->Scaled());
  both->StartRoutine(both->Real());
  // 1,799 frames are 29.98 s, just short of the 30 s wait.
  Engine::RunFrames(1799);
  EXPECT_FALSE(both->realDone);
  Engine::RunFrame();  // 30 virtual seconds = 1,800 frames, with no sleeping
  EXPECT_TRUE(both->realDone);
  EXPECT_FALSE(both->scaledDone);
  EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), 0);

  Time::SetTimeScale(2);
  // At scale 2 a frame adds 2/60 s, so 29 frames give about 0.97 s and the 30th reaches the full
  // second.
  Engine::RunFrames(29);
  EXPECT_FALSE(both->scaledDone);
  Engine::RunFrame();  // 30 frames at double speed make one scaled second
  EXPECT_TRUE(both->scaledDone);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterDrawingAndWaitUntilPollsEachFrame) {
  std::vector<std::string> order;
  struct Steps : Component {
    std::vector<std::string>* order = nullptr;
    bool flag = false;
    void LateUpdate() override { order->push_back("LateUpdate"); }
    Routine AtEnd() {
      co_await EndOfFrame{};
      order->push_back("EndOfFrame");
      co_await EndOfFrame{};  // awaited in the end-of-frame phase: the next frame's end
      order->push_back("EndOfFrame");
    }
    Routine Until() {
      co_await WaitUntil{[this] { return flag; }};
      order->push_back("Until");
    }
  };
  auto* steps = object->AddComponent<Steps>();
  steps->order = &order;
  Engine::AddSystem(FramePhase::LayoutAndDraw, [&] { order.push_back("Draw"); });
  steps->StartRoutine(steps->AtEnd());
  steps->StartRoutine(steps->Until());
  Engine::RunFrames(2);
  // Set between frames, so the third frame is the first whose poll sees it, and that poll comes
  // before LateUpdate. AtEnd finished in frame 2, which is why the third frame has no EndOfFrame
  // entry.
  steps->flag = true;
  Engine::RunFrame();
  EXPECT_THAT(order, ElementsAre("LateUpdate", "Draw", "EndOfFrame", "LateUpdate", "Draw", "EndOfFrame", "Until",
                                 "LateUpdate", "Draw"));
}

// A routine started by an Update hook is in the list when the routine phase of that same frame walks it: its
// next-frame and condition waits still end no earlier than the following frame.
TEST_F(RoutineTest, ARoutineStartedInAnUpdateHookResumesInTheNextFrameNotTheSame) {
  struct StartsInUpdate : Component {
    Runner* runner = nullptr;
    void Update() override {
      // Mark fills the list before the routines start, so the second frame's Update returns here
      // and starts no more.
      if (!runner->frames.empty()) return;
      runner->Mark();
      runner->StartRoutine(runner->Inner());
      runner->StartRoutine(runner->UntilTrue());
    }
  };
  object->AddComponent<StartsInUpdate>()->runner = runner;
  Engine::RunFrame();
  EXPECT_THAT(runner->frames, ElementsAre(1));
  Engine::RunFrame();
  EXPECT_THAT(runner->frames, ElementsAre(1, 2, 2));
}

TEST_F(RoutineTest, AwaitedRoutinesRunInsideTheAwaitingOne) {
  runner->StartRoutine(runner->Outer());
  Engine::RunFrames(5);
  // The first Inner marks in frame 1 and Outer goes straight on to the second, which waits until
  // frame 2. Its end resumes Outer in that same frame, hence the second 2.
  EXPECT_THAT(runner->frames, ElementsAre(1, 2, 2));
}

TEST_F(RoutineTest, StoppingEndsRoutinesByIdOrAll) {
  const RoutineId first = runner->StartRoutine(runner->Forever());
  runner->StartRoutine(runner->Forever());
  Engine::RunFrame();
  runner->StopRoutine(first);
  Engine::RunFrame();
  // Both routines mark in frame 1; after the first is stopped only the other marks in frame 2.
  EXPECT_THAT(runner->frames, ElementsAre(1, 1, 2));
  runner->StopAllRoutines();
  Engine::RunFrame();
  EXPECT_EQ(runner->frames.size(), 3u);
  EXPECT_EQ(RoutineScheduler::ActiveCount(), 0);
}

TEST_F(RoutineTest, RoutinesDieWithTheirComponentAndWhenTheObjectDeactivates) {
  runner->StartRoutine(runner->Forever());
  Engine::RunFrame();
  // Deactivating the object ends its routines for good, so the list still holds only frame 1 after
  // three more frames.
  object->SetActive(false);
  object->SetActive(true);  // not brought back
  Engine::RunFrames(3);
  EXPECT_THAT(runner->frames, ElementsAre(1));

  runner->StartRoutine(runner->Forever());
  runner->SetEnabled(false);  // a disabled component keeps its routines
  Engine::RunFrame();
  EXPECT_EQ(runner->frames.size(), 2u);

  // Removing the component ends the routine that disabling it had left running.
  object->RemoveComponentImmediate(runner);
  Engine::RunFrames(2);
  EXPECT_EQ(RoutineScheduler::ActiveCount(), 0);
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefused) {
  LogCapture log;
  object->SetActive(false);
  // An id of 0 means that no routine was started.
  EXPECT_EQ(runner->StartRoutine(runner->Forever()), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "object is inactive"));
  EXPECT_EQ(RoutineScheduler::ActiveCount(), 0);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineWithAnError) {
  LogCapture log;
  runner->StartRoutine(runner->Throws());
  // The exception does not leave RunFrames: it becomes an error line naming the object, and the
  // routine is dropped.
  Engine::RunFrames(2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine on 'R' ended by an exception: bad step"));
  EXPECT_EQ(RoutineScheduler::ActiveCount(), 0);
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndDestroyItsObject) {
  struct SelfEnding : Component {
    Routine Run() {
      co_await NextFrame{};
      // The coroutine is still executing here, so stopping must not free its frame at once. It
      // runs on to the next co_await, which lets Destroy be reached, and is then never resumed.
      StopAllRoutines();
      GameObject::Destroy(&gameObject());
      co_await NextFrame{};
      ADD_FAILURE() << "resumed after being stopped";
    }
  };
  auto* self = object->AddComponent<SelfEnding>();
  self->StartRoutine(self->Run());
  Handle<GameObject> handle(object);
  Engine::RunFrames(3);
  EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace engine::testing
