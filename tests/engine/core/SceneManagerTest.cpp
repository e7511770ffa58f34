/*
 * Checks when scenes are built, what a load keeps and destroys, and which callbacks it fires. The
 * fixture registers scene 0 with a builder that counts its runs and creates a Board, whose hooks
 * go into the same journal as the manager's notifications. One list therefore shows object hooks
 * and scene events in their true order. A load requested between frames happens at once, while one
 * requested inside a frame waits for its end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/engine/core/HookRecorder.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class SceneManagerTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // These callbacks hold this; TearDown shuts the engine down while the fixture's members still
    // exist.
    SceneManager::RegisterScene(0, [this] {
      ++builds;
      GameObject::Create("Board")->AddComponent<HookRecorder>(journal, "board");
    });
    SceneManager::ActiveSceneChanged.Subscribe(
        [this](int from, int to) { journal.push_back("changed " + std::to_string(from) + "->" + std::to_string(to)); });
    SceneManager::SceneLoaded.Subscribe([this](int index) { journal.push_back("loaded " + std::to_string(index)); });
    SceneManager::OnAfterFirstSceneLoad([this] { journal.push_back("after first"); });
  }
  int builds = 0;
  std::vector<std::string> journal;
};

TEST_F(SceneManagerTest, SceneZeroLoadsBeforeTheFirstFrameAndTheFirstLoadHookRunsOnce) {
  Engine::RunFrame();
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
  ASSERT_TRUE(SceneManager::LoadScene(0));
  // The first half comes from the frame, which loads scene 0 by itself, with -1 standing for no
  // scene before it. The second load tears the old Board down before building the new one, and
  // "after first" does not come again.
  EXPECT_THAT(journal, ElementsAre("board.OnCreate", "board.OnEnable", "changed -1->0", "loaded 0", "after first",
                                   "board.Start", "board.Update", "board.LateUpdate", "board.OnDisable",
                                   "board.OnDestroy", "board.OnCreate", "board.OnEnable", "changed 0->0", "loaded 0"));
  EXPECT_EQ(builds, 2);
}

TEST_F(SceneManagerTest, PersistentObjectsSurviveALoadAndOthersDoNot) {
  SceneManager::LoadScene(0);
  GameObject* keeper = GameObject::Create("Keeper");
  keeper->DontDestroyOnLoad();
  GameObject* host = GameObject::Create("Host");
  GameObject* hostChild = GameObject::Create("HostChild", host);
  // Host was not marked itself, yet it becomes persistent along with its child.
  hostChild->DontDestroyOnLoad();  // on a child it keeps the child's whole root
  Handle<GameObject> loose(GameObject::Create("Loose"));
  Handle<GameObject> board(GameObject::FindInScenes("Board"));
  EXPECT_TRUE(host->IsPersistent());
  EXPECT_FALSE(loose->IsPersistent());

  SceneManager::LoadScene(0);
  EXPECT_EQ(GameObject::FindInScenes("Keeper"), keeper);
  EXPECT_EQ(GameObject::FindInScenes("Host/HostChild"), hostChild);
  EXPECT_FALSE(loose);
  EXPECT_FALSE(board);
  EXPECT_NE(GameObject::FindInScenes("Board"), nullptr);  // built anew
}

TEST_F(SceneManagerTest, ALoadAskedForDuringAFrameHappensAtItsEnd) {
  struct LoadsInUpdate : Component {
    bool sawOldBoard = false;
    void Update() override {
      SceneManager::LoadScene(0);
      sawOldBoard = GameObject::FindInScenes("Board") != nullptr;
    }
  };
  SceneManager::LoadScene(0);
  auto* loader = GameObject::Create("Loader");
  // The loader has to survive its own load, or component would dangle when it is read after the
  // frame.
  loader->DontDestroyOnLoad();
  auto* component = loader->AddComponent<LoadsInUpdate>();
  Engine::RunFrame();
  EXPECT_TRUE(component->sawOldBoard);
  // One build from the direct load and one from the end of the frame.
  EXPECT_EQ(builds, 2);
}

TEST_F(SceneManagerTest, AnUnknownSceneIsRefusedAndNothingChanges) {
  SceneManager::LoadScene(0);
  Handle<GameObject> board(GameObject::FindInScenes("Board"));
  LogCapture log;
  // The index is refused before anything is torn down, so the handle to the old Board stays valid.
  EXPECT_FALSE(SceneManager::LoadScene(7));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "No scene is registered with index 7"));
  EXPECT_TRUE(board);
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
}

TEST_F(SceneManagerTest, ShutdownForgetsScenesAndHooks) {
  Engine::RunFrame();
  Engine::Shutdown();
  // Only Init is repeated, not SetUp, so scene 0 is not registered again and the next frame has
  // nothing to load.
  ASSERT_TRUE(Engine::Init(Options()));
  // Drops what the first run and its shutdown wrote, so any later entry would come from a callback
  // that was kept.
  journal.clear();
  Engine::RunFrame();
  EXPECT_FALSE(SceneManager::HasLoadedScene());
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(GameObject::FindInScenes("Board"), nullptr);
}

}  // namespace
}  // namespace engine::testing
