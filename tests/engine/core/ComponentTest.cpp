/*
 * Pins down when the engine calls a component's hooks: creation, enabling, start, updates, physics
 * steps, window events and destruction. A HookRecorder writes its hooks to the shared journal as
 * its name, a dot and the hook; a test changes objects, runs frames and compares the journal's
 * order. Clearing the journal between steps limits a comparison to what happened since. Other
 * tests cover component lookup, removal at the end of the frame and a hook that throws.
 */
#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Time.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/engine/core/HookRecorder.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ComponentTest : public EngineFixture {
 protected:
  // The journal without physics steps, for tests about the other hooks.
  std::vector<std::string> WithoutSteps() const {
    std::vector<std::string> kept = journal;
    std::erase_if(kept, [](const std::string& s) { return s.ends_with(".FixedUpdate"); });
    return kept;
  }
  std::vector<std::string> journal;
};

TEST_F(ComponentTest, HooksRunInLifeOrderWithStartBeforeTheFirstUpdate) {
  GameObject* object = GameObject::Create("A");
  object->AddComponent<HookRecorder>(journal, "a");
  // Adding to an active object runs these two hooks inside AddComponent; Start waits for a frame.
  EXPECT_THAT(journal, ElementsAre("a.OnCreate", "a.OnEnable"));

  journal.clear();
  Engine::RunFrame();
  // 1/60 s is less than a 0.02 s physics step: no FixedUpdate in the first frame.
  EXPECT_THAT(journal, ElementsAre("a.Start", "a.Update", "a.LateUpdate"));

  journal.clear();
  // Two frames make 0.0333 s, enough for one 0.02 s step; 0.0133 s carries over.
  Engine::RunFrame();
  EXPECT_THAT(journal, ElementsAre("a.FixedUpdate", "a.Update", "a.LateUpdate"));

  journal.clear();
  GameObject::DestroyImmediate(object);
  EXPECT_THAT(journal, ElementsAre("a.OnDisable", "a.OnDestroy"));
}

TEST_F(ComponentTest, PhysicsStepsFollowScaledTimeAtFiftyPerSecond) {
  GameObject::Create("A")->AddComponent<HookRecorder>(journal, "a");
  // 60 frames are 1 s, and 1 / 0.02 = 50 steps.
  Engine::RunFrames(60);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.FixedUpdate"), 50);

  journal.clear();
  // A scale of 0 stops the time that drives physics, while Update still runs once a frame.
  Time::SetTimeScale(0);
  Engine::RunFrames(30);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.FixedUpdate"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.Update"), 30);
}

TEST_F(ComponentTest, ComponentOnInactiveObjectIsCreatedAtFirstActivation) {
  GameObject* parent = GameObject::Create("Parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("Child", parent);
  child->AddComponent<HookRecorder>(journal, "c");
  Engine::RunFrame();
  // The child is active itself; its parent's state alone holds back even OnCreate.
  EXPECT_THAT(journal, IsEmpty());

  parent->SetActive(true);
  Engine::RunFrame();
  EXPECT_THAT(WithoutSteps(), ElementsAre("c.OnCreate", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"));
}

TEST_F(ComponentTest, ActivationAndEnablingDriveEnableAndDisableOnce) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", parent);
  auto* recorder = child->AddComponent<HookRecorder>(journal, "c");
  // Drops OnCreate and OnEnable, so the list below begins with the first OnDisable.
  journal.clear();

  parent->SetActive(false);
  child->SetActive(false);  // already inactive in the hierarchy: no second OnDisable
  EXPECT_FALSE(recorder->IsActiveAndEnabled());
  parent->SetActive(true);  // child still inactive itself
  child->SetActive(true);
  recorder->SetEnabled(false);
  recorder->SetEnabled(false);
  Engine::RunFrame();  // a disabled component gets no Start nor Update
  recorder->SetEnabled(true);
  Engine::RunFrame();
  // In order: the parent goes off, the child comes back, the component is disabled, then enabled.
  // Start is still due because no frame has run with it enabled.
  EXPECT_THAT(WithoutSteps(), ElementsAre("c.OnDisable", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start",
                                          "c.Update", "c.LateUpdate"));
}

TEST_F(ComponentTest, GetAddAndRemoveByType) {
  struct Marker : Component {};
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child", root);
  GameObject* hidden = GameObject::Create("Hidden", root);
  hidden->SetActive(false);
  auto* recorder = root->AddComponent<HookRecorder>(journal, "r");
  auto* childMarker = child->AddComponent<Marker>();
  auto* hiddenMarker = hidden->AddComponent<Marker>();

  EXPECT_EQ(root->GetComponent<HookRecorder>(), recorder);
  EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
  // Searches skip inactive objects unless passed true, so the marker on Hidden is left out.
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), childMarker);
  EXPECT_THAT(root->GetComponentsInChildren<Marker>(), ElementsAre(childMarker));
  EXPECT_THAT(root->GetComponentsInChildren<Marker>(true), ElementsAre(childMarker, hiddenMarker));
  EXPECT_EQ(child->GetComponentInParent<HookRecorder>(), recorder);
  EXPECT_THAT(GameObject::FindObjectsOfType<Marker>(), ElementsAre(childMarker));
  EXPECT_THAT(GameObject::FindObjectsOfType<Marker>(true), ElementsAre(childMarker, hiddenMarker));

  // The handle tells when the component is really gone: RemoveComponent marks it destroyed at
  // once, but it stays on its object until the frame ends.
  Handle<Marker> handle(childMarker);
  child->RemoveComponent(childMarker);
  EXPECT_TRUE(childMarker->IsDestroyed());
  EXPECT_EQ(child->GetComponent<Marker>(), childMarker);  // until the end of the frame
  Engine::RunFrame();
  EXPECT_FALSE(handle);
  EXPECT_EQ(child->GetComponent<Marker>(), nullptr);

  journal.clear();
  // Unlike the removal above, this takes effect before the call returns, so no frame is needed.
  root->RemoveComponentImmediate(recorder);
  EXPECT_THAT(journal, ElementsAre("r.OnDisable", "r.OnDestroy"));
  EXPECT_TRUE(root->Components().empty());
}

TEST_F(ComponentTest, ComponentsAddedDuringAFrameStartInTheNextFrame) {
  struct Spawner : Component {
    std::vector<std::string>* journal = nullptr;
    void Update() override {
      // Without the flag each Update would add another recorder.
      if (!spawned) gameObject().AddComponent<HookRecorder>(*journal, "late");
      spawned = true;
    }
    bool spawned = false;
  };
  // The pointer must be set before the first frame, as Update dereferences it.
  GameObject::Create("A")->AddComponent<Spawner>()->journal = &journal;
  Engine::RunFrame();
  // No LateUpdate either, though that phase comes after the Update that added the recorder.
  EXPECT_THAT(journal, ElementsAre("late.OnCreate", "late.OnEnable"));
  journal.clear();
  Engine::RunFrame();
  EXPECT_THAT(WithoutSteps(), ElementsAre("late.Start", "late.Update", "late.LateUpdate"));
}

TEST_F(ComponentTest, AThrowingHookIsLoggedAndTheFrameGoesOn) {
  struct Throws : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  LogCapture log;
  GameObject::Create("Bad")->AddComponent<Throws>();
  GameObject::Create("Good")->AddComponent<HookRecorder>(journal, "g");
  Engine::RunFrame();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Update of a component on 'Bad' threw: boom"));
  // The exception stops neither RunFrame nor the other object's Update.
  EXPECT_THAT(journal, ::testing::Contains("g.Update"));
}

// Queues an event that the next RunFrame handles. A failed ASSERT here leaves just this helper;
// the calling test runs on, marked as failed.
void PushWindowEvent(SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<Uint8>(id);
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST_F(ComponentTest, WindowEventsBecomePauseFocusAndQuitHooks) {
  GameObject::Create("A")->AddComponent<HookRecorder>(journal, "a");
  Engine::RunFrame();
  journal.clear();

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // repeated: still one pause
  Engine::RunFrame();
  EXPECT_TRUE(Application::IsPaused());
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  Engine::RunFrame();
  EXPECT_TRUE(Engine::IsQuitting());
  // The journal is compared after Shutdown so that it holds the object's OnDisable and OnDestroy
  // too.
  Engine::Shutdown();

  // The suffix matches Update, FixedUpdate and LateUpdate alike.
  std::erase_if(journal, [](const std::string& s) { return s.ends_with("Update"); });
  EXPECT_THAT(journal, ElementsAre("a.Blur", "a.Pause", "a.Resume", "a.Focus", "a.Quit", "a.OnDisable", "a.OnDestroy"));
}

}  // namespace
}  // namespace engine::testing
