/*
 * Exercises the object tree and the lifetime of its objects. Objects are created through
 * GameObject::Create, which hands out raw pointers, and the tests read the tree back through child
 * lists, Find and FindInScenes. Destruction comes in two forms, one deferred to the end of the
 * frame and one immediate, and handles are the way to see that a target is gone, since a raw
 * pointer to it may no longer be used.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/engine/core/HookRecorder.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
  std::vector<std::string> names;
  for (const GameObject* o : objects) names.push_back(o->Name());
  return names;
}

class GameObjectTest : public EngineFixture {};

TEST_F(GameObjectTest, SiblingOrderCanBeReadAndRearranged) {
  GameObject* parent = GameObject::Create("P");
  for (const char* name : {"A", "B", "C", "D"}) GameObject::Create(name, parent);
  GameObject* c = parent->Find("C");
  EXPECT_EQ(c->SiblingIndex(), 2);

  c->SetAsFirstSibling();
  EXPECT_THAT(Names(parent->Children()), ElementsAre("C", "A", "B", "D"));
  // The index counts positions after the object is taken out: without C the list is A, B, D, and
  // inserting at 2 gives A, B, C, D.
  c->SetSiblingIndex(2);
  EXPECT_THAT(Names(parent->Children()), ElementsAre("A", "B", "C", "D"));
  c->SetSiblingIndex(99);  // clamped
  EXPECT_THAT(Names(parent->Children()), ElementsAre("A", "B", "D", "C"));
  parent->Find("A")->SetAsLastSibling();
  EXPECT_THAT(Names(parent->Children()), ElementsAre("B", "D", "C", "A"));
  EXPECT_EQ(parent->Child(1)->Name(), "D");
  // Four children have indices 0 to 3, so 4 is out of range and gives null.
  EXPECT_EQ(parent->Child(4), nullptr);

  GameObject* second = GameObject::Create("Q");  // roots have sibling indices too
  EXPECT_EQ(second->SiblingIndex(), 1);
  second->SetAsFirstSibling();
  EXPECT_EQ(parent->SiblingIndex(), 1);
}

TEST_F(GameObjectTest, FindByRelativePath) {
  GameObject* root = GameObject::Create("Root");
  GameObject* up = GameObject::Create("Anchors_Up", root);
  GameObject* score = GameObject::Create("Text_Score", up);
  score->SetActive(false);
  struct Case {
    const char* path;
    GameObject* expected;
  };
  // Find walks names from the object's own children downwards. It sees inactive objects, takes an
  // empty path as the object itself and compares case. It does not search deeper levels for a bare
  // name, and a trailing slash asks for a child with an empty name, which is not there.
  for (const Case& c : {Case{"Anchors_Up/Text_Score", score}, Case{"Anchors_Up", up}, Case{"", root},
                        Case{"Text_Score", nullptr}, Case{"Anchors_Up/Missing", nullptr}, Case{"Anchors_Up/", nullptr},
                        Case{"anchors_up", nullptr}}) {
    EXPECT_EQ(root->Find(c.path), c.expected) << c.path;
  }
}

TEST_F(GameObjectTest, FindInScenesSeesOnlyActiveObjectsInBothScenes) {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* popup = GameObject::Create("Popup", canvas);
  GameObject* hidden = GameObject::Create("Hidden", canvas);
  hidden->SetActive(false);
  GameObject* keeper = GameObject::Create("Keeper");
  keeper->DontDestroyOnLoad();

  // Unlike Find, a bare name here also matches below the roots, and a leading slash makes no
  // difference to a full path.
  EXPECT_EQ(GameObject::FindInScenes("Popup"), popup);
  EXPECT_EQ(GameObject::FindInScenes("Canvas/Popup"), popup);
  EXPECT_EQ(GameObject::FindInScenes("/Canvas/Popup"), popup);
  EXPECT_EQ(GameObject::FindInScenes("Keeper"), keeper);
  EXPECT_EQ(GameObject::FindInScenes("Hidden"), nullptr);
  // A full path does not help with an inactive object, although Find on its parent would return
  // it.
  EXPECT_EQ(GameObject::FindInScenes("Canvas/Hidden"), nullptr);
  EXPECT_EQ(GameObject::FindInScenes("Nowhere"), nullptr);
}

TEST_F(GameObjectTest, ActiveInHierarchyFollowsEveryAncestor) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B", a);
  GameObject* c = GameObject::Create("C", b);
  a->SetActive(false);
  // An object's own flag is untouched by its ancestors; only the hierarchy state combines them.
  EXPECT_TRUE(c->ActiveSelf());
  EXPECT_FALSE(c->ActiveInHierarchy());

  GameObject* d = GameObject::Create("D", c);  // created under an inactive ancestor
  EXPECT_FALSE(d->ActiveInHierarchy());

  c->SetParent(nullptr);  // leaves the inactive branch
  EXPECT_TRUE(c->ActiveInHierarchy());
  EXPECT_TRUE(d->ActiveInHierarchy());
  // D is not touched directly; its state changes because its parent C moved back under the
  // inactive A.
  c->SetParent(a);
  EXPECT_FALSE(d->ActiveInHierarchy());
}

TEST_F(GameObjectTest, ReparentingUnderItselfOrADescendantIsRefused) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B", a);
  LogCapture log;
  // Either call would close a loop in the parent chain. Each is refused with one error and the
  // tree stays as it was.
  a->SetParent(b);
  a->SetParent(a);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(b->Parent(), a);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(GameObjectTest, DestroyedObjectLivesUntilTheEndOfTheFrameThenHandlesReadNull) {
  struct DestroysInUpdate : Component {
    GameObject* victim = nullptr;
    bool victimStillThere = false;
    void Update() override {
      if (!victim) return;
      GameObject::Destroy(victim);
      // Destroy has only marked the object at this point, so reading it and its child is still
      // allowed within the frame.
      victimStillThere = victim->Find("Child") != nullptr && victim->IsDestroyed();
      // Cleared so that a later Update does not touch the freed object.
      victim = nullptr;
    }
  };
  std::vector<std::string> journal;
  GameObject* victim = GameObject::Create("Victim");
  GameObject* child = GameObject::Create("Child", victim);
  // The recorder keeps a reference to the journal, so the journal must outlive it; here the child
  // dies inside the test body.
  child->AddComponent<HookRecorder>(journal, "child");
  Handle<GameObject> victimHandle(victim);
  Handle<GameObject> childHandle(child);
  Handle<HookRecorder> componentHandle(child->GetComponent<HookRecorder>());
  auto* killer = GameObject::Create("Killer")->AddComponent<DestroysInUpdate>();
  killer->victim = victim;

  Engine::RunFrame();
  EXPECT_TRUE(killer->victimStillThere);
  EXPECT_FALSE(victimHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(componentHandle);
  EXPECT_EQ(victimHandle.Get(), nullptr);
  EXPECT_EQ(journal.back(), "child.OnDestroy");
  EXPECT_EQ(GameObject::FindInScenes("Victim"), nullptr);
}

TEST_F(GameObjectTest, DestroyImmediateFreesAtOnceAndSurvivesDestroyFromItsOwnHooks) {
  struct DestroysOwnerOnDestroy : Component {
    // Runs while the owner is already being destroyed, so the nested call must not free it a
    // second time. The child B does the same during its parent's destruction.
    void OnDestroy() override { GameObject::DestroyImmediate(&gameObject()); }
  };
  GameObject* object = GameObject::Create("A");
  object->AddComponent<DestroysOwnerOnDestroy>();
  GameObject::Create("B", object)->AddComponent<DestroysOwnerOnDestroy>();
  Handle<GameObject> handle(object);
  GameObject::DestroyImmediate(object);
  EXPECT_FALSE(handle);
  // Both ways of destroying accept null, and the frame after them shows that nothing unusable was
  // queued.
  GameObject::DestroyImmediate(nullptr);
  GameObject::Destroy(nullptr);
  Engine::RunFrame();
}

TEST_F(GameObjectTest, HandlesAreCopyableAndCompareByTarget) {
  GameObject* a = GameObject::Create("A");
  Handle<GameObject> first(a);
  Handle<GameObject> copy = first;
  EXPECT_EQ(copy->Name(), "A");
  EXPECT_TRUE(first == copy);
  GameObject::DestroyImmediate(a);
  EXPECT_FALSE(copy);
  // A handle whose target is gone equals an empty one, so comparing handles does not tell a dead
  // target from none.
  EXPECT_TRUE(copy == Handle<GameObject>());
}

}  // namespace
}  // namespace engine::testing
