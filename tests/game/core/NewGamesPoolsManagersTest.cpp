/*
 * Checks how prefab copies are pooled, from loading the templates to handing copies out and taking
 * them back. Some tests build one pool directly from a template; the others go through the static
 * pools of NewGamesPoolsManagers and the entity manager that lists and ticks score popups. The
 * static pools outlive a single test, so teardown clears them, and a test that wants them has to
 * call LoadAllTemplates first. Popups rise on the entity tick, so time passes for them through
 * TickFrames.
 */
#include "engine/ui/RectTransform.h"
#include "game/core/NewGamesPoolsManagers.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Template.h"
#include "game/core/NewGamesTemplateComponents.h"
#include "game/core/NewvMergesScoreControllers.h"
#include "tests/game/core/GameCoreFixture.h"

namespace {

using engine::GameObject;

class NewGamesPoolsManagersTest : public GameCoreFixture {
 protected:
  void SetUp() override {
    GameCoreFixture::SetUp();
    // Done before any test body runs, so the game's component types are registered by the time a
    // prefab is loaded.
    NewGamesTemplateComponents::Register();
  }
  void TearDown() override {
    // The pools are static: left filled, they would break the test that expects no pools to exist.
    NewGamesPoolsManagers::ClearAll();
    GameCoreFixture::TearDown();
  }
  // Frames with the entity tick the game driver gives them.
  static void TickFrames(int count) {
    // Frames run one at a time so that each is followed by its own entity tick.
    for (int i = 0; i < count; ++i) {
      engine::Engine::RunFrames(1);
      NewGamesEntitysManagers::Instance().OnTick();
    }
  }
  static std::shared_ptr<const engine::Template> Load(const char* name) {
    return engine::Template::Load(std::string("Prefabs/") + name);
  }
};

TEST_F(NewGamesPoolsManagersTest, EveryObjectTemplateLoadsIntoItsPool) {
  NewGamesPoolsManagers::LoadAllTemplates();
  struct Case {
    const char* name;
    const NewGamesPoolsManagers::Pool& pool;
    std::size_t initial;
  };
  const Case cases[] = {{"MergeItem", NewGamesPoolsManagers::MergeItemPool, 25},
                        {"Card", NewGamesPoolsManagers::CardPool, 5},
                        {"MergeScore", NewGamesPoolsManagers::ScorePool, 10},
                        {"MergeEffect", NewGamesPoolsManagers::MergeEffectPool, 3},
                        {"MergeStar", NewGamesPoolsManagers::MergeStarPool, 3},
                        {"Hammer", NewGamesPoolsManagers::HammerPool, 1},
                        {"Rainbow", NewGamesPoolsManagers::RainbowPool, 1},
                        {"Diamond", NewGamesPoolsManagers::DiamondPool, 1},
                        {"EliminateEffect", NewGamesPoolsManagers::EliminatePool, 5}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.pool) << c.name;
    // Fatal on purpose: front() on an empty container is undefined, and a right size is at least 1
    // in each row.
    ASSERT_EQ(c.pool->poolOfObjects.size(), c.initial) << c.name;
    GameObject* copy = c.pool->poolOfObjects.front().Get();
    EXPECT_FALSE(copy->ActiveSelf()) << c.name;
    EXPECT_EQ(copy->Parent(), nullptr) << c.name;
  }
}

TEST_F(NewGamesPoolsManagersTest, AnEmptyPoolGrowsByItsStepAndHandsOutTheFirstNewCopy) {
  // One copy to start with and a growth step of 3: the first create empties the pool, and the
  // second has to grow it.
  NewParentObjectPool pool(Load("Card"), 1, 3, 20);
  GameObject* first = pool.CreateObject();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->ActiveSelf());
  // Taking the last copy does not refill the pool; growth waits for the next create.
  EXPECT_TRUE(pool.poolOfObjects.empty());
  GameObject* second = pool.CreateObject();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(pool.poolOfObjects.size(), 2u);  // grown by 3, one handed out
}

TEST_F(NewGamesPoolsManagersTest, ARecycledObjectWaitsInactiveAndUnparentedForTheNextCreate) {
  NewParentObjectPool pool(Load("MergeScore"), 1, 1, 5);
  GameObject* parent = engine::RectTransform::CreateObject("Layer");
  GameObject* copy = pool.CreateObject();
  // Given a parent so that the return can be seen to detach it.
  copy->SetParent(parent, false);
  pool.DestroyObject(copy);
  pool.DestroyObject(copy);  // a second return does not queue it twice
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_EQ(copy->Parent(), nullptr);
  // Two entries here would let two later creates hand out the same object.
  ASSERT_EQ(pool.poolOfObjects.size(), 1u);
  EXPECT_EQ(pool.CreateObject(), copy);
}

TEST_F(NewGamesPoolsManagersTest, WithoutPoolsCreateGivesNothingAndRecoverDestroys) {
  GameObject* parent = engine::RectTransform::CreateObject("Layer");
  // No templates are loaded yet, so both the direct call and the one through the entity manager
  // must answer null.
  EXPECT_EQ(NewGamesPoolsManagers::CreateMergeItem(parent), nullptr);
  EXPECT_EQ(NewGamesEntitysManagers::Instance().CreateMergeItem(parent, 3, parent), nullptr);
  GameObject* stray = engine::RectTransform::CreateObject("Stray");
  // With no card pool to go back to, the object is destroyed instead of being kept.
  NewGamesPoolsManagers::RecoverCard(stray);
  EXPECT_TRUE(stray->IsDestroyed());

  // After loading and clearing, the pools must behave as if they had never been loaded.
  NewGamesPoolsManagers::LoadAllTemplates();
  NewGamesPoolsManagers::ClearAll();
  EXPECT_FALSE(NewGamesPoolsManagers::MergeItemPool);
  EXPECT_EQ(NewGamesPoolsManagers::CreateCard(parent), nullptr);
}

TEST_F(NewGamesPoolsManagersTest, ScorePopupRisesOnItsTickAndLeavesTheListWhenItRecyclesItself) {
  NewGamesPoolsManagers::LoadAllTemplates();
  GameObject* layer = engine::RectTransform::CreateObject("Layer");
  auto& entities = NewGamesEntitysManagers::Instance();
  // Holding the pointer keeps the controller readable after it has left the entity list.
  const auto popup = entities.CreateScore(layer, 30, {0, 0, 0});
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->CtrlObject()->Parent(), layer);
  EXPECT_EQ(entities.Entities().size(), 1u);
  const float y = popup->CtrlTransform()->LocalPosition().y;
  TickFrames(6);  // 0.1 s: the popup rises 200 units per 0.3 s
  // One frame is a sixtieth of a second, or 200 / 18 = 11.1 units of rise, so the tolerance of 12
  // lets the movement be one frame off.
  EXPECT_NEAR(popup->CtrlTransform()->LocalPosition().y - y, 66.7f, 12.0f);
  TickFrames(20);  // its 0.3 s timer recycles it
  EXPECT_TRUE(entities.Entities().empty());
  // Recycling makes the controller let go of its object, and the copy goes back, so the pool holds
  // its initial 10 again.
  EXPECT_EQ(popup->CtrlObject(), nullptr);
  EXPECT_EQ(NewGamesPoolsManagers::ScorePool->poolOfObjects.size(), 10u);
}

TEST_F(NewGamesPoolsManagersTest, PauseStopsTheTicksAndAnUnlistedControllerIsStillReleased) {
  NewGamesPoolsManagers::LoadAllTemplates();
  GameObject* layer = engine::RectTransform::CreateObject("Layer");
  auto& entities = NewGamesEntitysManagers::Instance();
  const auto popup = entities.CreateScore(layer, 10, {0, 0, 0});
  Game().isPause = true;
  const float y = popup->CtrlTransform()->LocalPosition().y;
  TickFrames(3);
  // Exact equality on purpose: a paused popup must not move at all.
  EXPECT_EQ(popup->CtrlTransform()->LocalPosition().y, y);

  entities.ClearEntity();
  EXPECT_TRUE(entities.Entities().empty());
  // Baseline for the second popup: creating it takes one copy out, and ClearEntity and
  // RecoveryEntity together must put exactly one back.
  const std::size_t waiting = NewGamesPoolsManagers::ScorePool->poolOfObjects.size();
  const auto other = entities.CreateScore(layer, 10, {0, 0, 0});
  entities.ClearEntity();
  entities.RecoveryEntity(other);  // not listed any more: released once, harmlessly
  EXPECT_EQ(NewGamesPoolsManagers::ScorePool->poolOfObjects.size(), waiting);
}

}  // namespace
