/*
 * Drives whole engine frames and checks what shows from outside: the order of the phases, the
 * clocks, quitting, what Init sets up and how frames are paced. The fixture has already
 * initialised the engine when a test body starts, so tests that need other options shut it down,
 * change them and call Init again. Results are read from Time, a captured log or a list that
 * callbacks fill. Fixed-clock tests pass virtual time without waiting, while the wall-clock ones
 * really sleep and assert loose bounds.
 */
#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Time.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/engine/core/HookRecorder.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class EngineTest : public EngineFixture {};

// Hooks, routines, an SDL subscriber and four added systems append to one list, so the list of a
// single frame is the phase order. The systems are added in a different order from the one
// expected, so the outcome has to come from their phases and not from registration.
TEST_F(EngineTest, AFrameRunsItsPhasesInTheDocumentedOrder) {
  std::vector<std::string> order;
  struct Phases : Component {
    std::vector<std::string>* order = nullptr;
    void Start() override { order->push_back("Start"); }
    void FixedUpdate() override { order->push_back("FixedUpdate"); }
    void Update() override { order->push_back("Update"); }
    void LateUpdate() override { order->push_back("LateUpdate"); }
    Routine Run() {
      while (true) {
        co_await NextFrame{};
        order->push_back("Routine");
      }
    }
    Routine AtEnd() {
      while (true) {
        co_await EndOfFrame{};
        order->push_back("EndOfFrame");
      }
    }
  };
  auto* phases = GameObject::Create("P")->AddComponent<Phases>();
  phases->order = &order;
  phases->StartRoutine(phases->Run());
  phases->StartRoutine(phases->AtEnd());
  Engine::SdlEvent.Subscribe([&](const SDL_Event& e) {
    if (e.type == SDL_USEREVENT) order.push_back("SdlEvent");
  });
  for (const auto& entry : {std::pair{FramePhase::LayoutAndDraw, "Draw"}, std::pair{FramePhase::Tweens, "Tweens"},
                             std::pair{FramePhase::PointerEvents, "Pointer"},
                             std::pair{FramePhase::PlatformEvents, "Platform"}}) {
    // The pointer is captured by value because entry is gone after its iteration; the string
    // literal it points to lives on.
    const char* name = entry.second;
    Engine::AddSystem(entry.first, [&order, name] { order.push_back(name); });
  }
  Engine::RunFrame();  // no physics step yet in the first frame
  // This also drops Start, which ran in the first frame and does not come again, so the expected
  // list has none.
  order.clear();
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  SDL_PushEvent(&user);
  Engine::RunFrame();
  EXPECT_THAT(order, ElementsAre("SdlEvent", "Platform", "FixedUpdate", "Pointer", "Update", "Routine", "Tweens",
                                 "LateUpdate", "Draw", "EndOfFrame"));
}

TEST_F(EngineTest, SystemsCanBeRemovedByToken) {
  int runs = 0;
  const auto token = Engine::AddSystem(FramePhase::Tweens, [&] { ++runs; });
  Engine::RunFrame();
  Engine::RemoveSystem(token);
  Engine::RunFrame();
  EXPECT_EQ(runs, 1);
}

TEST_F(EngineTest, TheFixedClockAdvancesBySixtiethsAndCountsFrames) {
  EXPECT_EQ(Time::FrameCount(), 0);
  Engine::RunFrames(120);
  EXPECT_EQ(Time::FrameCount(), 120);
  EXPECT_NEAR(Time::TimeSinceStart(), 2.0, 1e-9);
  EXPECT_NEAR(Time::RealtimeSinceStartup(), 2.0, 1e-9);
  // Scaling touches only the scaled clock: frame 121 gives a delta of 0.5/60, yet unscaled time
  // moves a full step to 121/60.
  Time::SetTimeScale(0.5f);
  Engine::RunFrame();
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 60);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f / 60);
  EXPECT_NEAR(Time::UnscaledTime(), 121.0 / 60, 1e-9);
  // Negative scales are clamped, so -3 reads back as 0.
  Time::SetTimeScale(-3);
  EXPECT_EQ(Time::TimeScale(), 0);
}

TEST_F(EngineTest, QuitEndsRunAfterTheCurrentFrame) {
  struct QuitsAtFrameFive : Component {
    void Update() override {
      // Run is given no frame count, so this call is what ends the loop: frame 5 is finished and
      // no sixth begins.
      if (Time::FrameCount() == 5) Application::Quit();
    }
  };
  GameObject::Create("Q")->AddComponent<QuitsAtFrameFive>();
  Engine::Run();
  EXPECT_EQ(Time::FrameCount(), 5);
  EXPECT_TRUE(Engine::IsQuitting());
}

TEST_F(EngineTest, InitOpensTheStoreAndLogInTheDataDirAndPointsResourcesAtTheAssets) {
  EXPECT_TRUE(Application::IsHeadless());
  EXPECT_EQ(Engine::Window(), nullptr);
  ASSERT_TRUE(PreferenceStore::Instance().SetString("Key", "Value"));
  EXPECT_EQ(PreferenceStore::Instance().File(), data.Path() / PreferenceStore::DefaultFileName);
  EXPECT_EQ(Resources::Root(), std::filesystem::path(NUMBLE_SOURCE_ASSETS) / "Resources");
  Log::Info("written to the file");
  // The log is read only after shutdown. TearDown calls Shutdown again, so a second call must be
  // harmless.
  Engine::Shutdown();

  std::ifstream file(data.Path() / "numble.log");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_THAT(text.str(), HasSubstr("INFO written to the file"));
}

TEST_F(EngineTest, TheWorkBeforeTheWindowRunsOnceTheResourcesAreFoundAndBeforeTheRunStarts) {
  Engine::Shutdown();
  EngineOptions options = Options();
  std::vector<std::string> seen;
  const auto token = Engine::Started.Subscribe([&seen] { seen.push_back("started"); });
  options.beforeWindow = [&seen] {
    seen.push_back(Resources::Root().string());
    seen.push_back(Engine::IsInitialised() ? "initialised" : "not initialised");
  };
  // The result is kept and asserted later: a failing ASSERT_TRUE returns from the test, which
  // would skip Unsubscribe and leave a handler that refers to the dead local seen.
  const bool initialised = Engine::Init(options);
  Engine::Started.Unsubscribe(token);
  ASSERT_TRUE(initialised);
  EXPECT_THAT(seen, ElementsAre((std::filesystem::path(NUMBLE_SOURCE_ASSETS) / "Resources").string(), "not initialised",
                                "started"));
}

TEST_F(EngineTest, AnAssetsSettingThatDoesNotExistIsReported) {
  Engine::Shutdown();
  EngineOptions options = Options();
  options.assetsDir = data.Path() / "no-such-folder";
  // Created before Init, since the error is logged while Init runs. Init still succeeds, and the
  // bad folder leaves AssetsDir empty.
  LogCapture log;
  ASSERT_TRUE(Engine::Init(options));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no-such-folder does not exist"));
  EXPECT_TRUE(Engine::AssetsDir().empty());
}

class WallClockTest : public EngineFixture {
 protected:
  EngineOptions Options() override {
    EngineOptions options = EngineFixture::Options();
    options.wallClock = true;
    return options;
  }
};

TEST_F(WallClockTest, HeadlessOnTheWallClockPacesFramesToTheTargetRate) {
  Application::SetTargetFrameRate(100);
  const double start = Time::RealtimeSinceStartup();
  Engine::RunFrames(6);
  // Pacing holds each frame to at least 10 ms; only the lower bound is certain on a busy machine.
  EXPECT_GE(Time::RealtimeSinceStartup() - start, 0.05);
  EXPECT_GT(Time::UnscaledDeltaTime(), 0.0f);
  EXPECT_NE(Time::UnscaledDeltaTime(), static_cast<float>(Time::FixedClockStep));
}

TEST_F(WallClockTest, AWakeEndsAFramesPacingAndTheNextFrameStillStartsInItsSlot) {
  Application::SetTargetFrameRate(2);  // 500 ms slots, so the bounds below hold on a busy machine
  Engine::RunFrame();                  // now on the grid, at the start of a slot
  const double start = Time::RealtimeSinceStartup();
  std::thread waker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Engine::WakeFromPacing();
  });
  Engine::RunFrame();
  const double woken = Time::RealtimeSinceStartup() - start;
  waker.join();
  // The wake ended the last frame near 0.05 s. This one waits for its slot at 0.5 s and paces to
  // 1.0 s, so the 0.95 bound leaves 50 ms of slack.
  Engine::RunFrame();
  EXPECT_LT(woken, 0.4) << "the wake ended the pacing sleep";
  EXPECT_GE(Time::RealtimeSinceStartup() - start, 0.95) << "the frame after it waited for its slot and paced";
}

}  // namespace
}  // namespace engine::testing
