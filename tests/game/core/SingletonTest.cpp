/*
 * Tests two ways of having one shared instance: Singletion, a plain object built on first use, and
 * Singleton, a component living on a game object. Counter and Keeper count constructions and
 * awakenings in static members, which is how the tests tell a reused instance from a new one.
 * Static state outlives a test, so the instances are reset and the counters zeroed around each
 * run.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/ui/Singletion.h"
#include "game/core/Singleton.h"
#include "tests/engine/core/EngineFixture.h"

// Outside the anonymous namespace so that its object's name is the plain type name.
class Keeper : public Singleton<Keeper> {
 public:
  static inline int awakened = 0;

 protected:
  void Awake() override { ++awakened; }
};

namespace {

struct Counter : Singletion<Counter> {
  static inline int built = 0;
  int initValue = 0;
  Counter() { ++built; }

 protected:
  void Init() override { initValue = 7; }  // the derived hook runs, after construction
};

TEST(SingletionTest, CreatedOnceWithItsInitAndFreshAfterAReset) {
  // An earlier run in the same process may have left an instance, so it is dropped before the
  // counter is zeroed.
  Counter::ResetInstance();
  Counter::built = 0;
  EXPECT_FALSE(Counter::HasInstance());
  Counter& first = Counter::Instance();
  EXPECT_EQ(first.initValue, 7);
  // 99 marks this object; reading 7 after the reset proves that a new one was built and
  // initialised.
  first.initValue = 99;
  EXPECT_EQ(&Counter::Instance(), &first);
  EXPECT_EQ(Counter::built, 1);

  Counter::ResetInstance();
  EXPECT_EQ(Counter::Instance().initValue, 7);
  EXPECT_EQ(Counter::built, 2);
  Counter::ResetInstance();
}


class SingletonTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::SceneManager::RegisterScene(0, [] {});
    engine::SceneManager::LoadScene(0);
    // Zeroed so that the tests can expect exact counts.
    Keeper::awakened = 0;
  }
  void TearDown() override {
    // Done while the engine still runs, since the instance sits on an engine object.
    Keeper::ResetInstance();
    EngineFixture::TearDown();
  }
};

TEST_F(SingletonTest, InstanceLivesOnAPersistentObjectNamedAfterTheType) {
  Keeper& keeper = Keeper::Instance();
  EXPECT_EQ(keeper.gameObject().Name(), "Keeper");
  EXPECT_TRUE(keeper.gameObject().IsPersistent());
  EXPECT_EQ(Keeper::awakened, 1);

  // Loading a scene destroys ordinary objects; the keeper has to come through with the same
  // address and no second awakening.
  engine::SceneManager::LoadScene(0);
  engine::Engine::RunFrames(1);
  EXPECT_EQ(&Keeper::Instance(), &keeper);
  EXPECT_EQ(Keeper::awakened, 1);
}

TEST_F(SingletonTest, ASecondCopyDestroysItsOwnObjectAndTheFirstStays) {
  Keeper& keeper = Keeper::Instance();
  engine::GameObject* other = engine::GameObject::Create("Other");
  // The handle turns false once its object is destroyed, where the raw pointer would dangle.
  engine::Handle<engine::GameObject> otherHandle(other);
  other->AddComponent<Keeper>();
  engine::Engine::RunFrames(1);

  EXPECT_FALSE(otherHandle);
  EXPECT_EQ(&Keeper::Instance(), &keeper);
  // The duplicate's Awake hook did not run, so the count stays at 1.
  EXPECT_EQ(Keeper::awakened, 1);
}

TEST_F(SingletonTest, ResetDestroysEveryCopyAndTheNextInstanceIsNew) {
  engine::Handle<Keeper> old(&Keeper::Instance());
  Keeper::ResetInstance();
  // Destruction completes with the next frame. Until then the handle still reaches the component,
  // but its object is inactive and Existing no longer reports it.
  EXPECT_FALSE(old->gameObject().ActiveSelf());
  EXPECT_EQ(Keeper::Existing(), nullptr);
  engine::Engine::RunFrames(1);
  EXPECT_FALSE(old);

  Keeper& fresh = Keeper::Instance();
  EXPECT_EQ(Keeper::Existing(), &fresh);
  EXPECT_EQ(Keeper::awakened, 2);
}

}  // namespace
