/*
 * Builds, rearranges and tears down the tree of scene objects. A node is owned by a unique_ptr in
 * its parent's child list or, for a root, in its scene's root list, and Detach followed by Insert
 * moves that ownership. The activeInHierarchy cache is pushed down from a changed node, running
 * component hooks on the way. Those hooks may alter the tree, so loops that run them walk copied
 * lists of Handles. Deferred destruction gathers in two file-level lists that
 * ProcessPendingDestruction drains.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/ComponentDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Precondition.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneRevision.h"

namespace engine {
namespace {

// What Destroy and RemoveComponent asked for, freed at the end of the frame.
std::vector<Handle<GameObject>> pendingObjects;
// Weak handles, because a listed target may be freed by another route first; its entry then reads
// null and is passed over.
std::vector<Handle<Component>> pendingComponents;

// Copies an owning list into weak handles, so that a hook can add to or erase from the real vector
// without invalidating the caller's loop. Items added meanwhile are not visited.
template <typename T>
std::vector<Handle<T>> HandlesOf(const std::vector<std::unique_ptr<T>>& list) {
  std::vector<Handle<T>> handles;
  handles.reserve(list.size());
  for (const auto& item : list) handles.emplace_back(item.get());
  return handles;
}

}  // namespace

GameObject::GameObject(std::string objectName, std::unique_ptr<Transform> transform)
    : name(std::move(objectName)), pose(std::move(transform)) {
  pose->owner = this;
}

// Implicit member destruction runs in reverse declaration order, which would free components
// before children. The explicit clears turn that round, and pose outlives both lists.
GameObject::~GameObject() {
  // Children first, so that every object below is gone before its ancestors' components.
  children.clear();
  components.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return CreateWithTransform(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateWithTransform(std::string name, GameObject* parent,
                                            std::unique_ptr<Transform> transform) {
  if (!transform) transform = std::make_unique<Transform>();
  // The constructor is private, so make_unique cannot call it.
  std::unique_ptr<GameObject> object(new GameObject(std::move(name), std::move(transform)));
  GameObject* raw = object.get();
  raw->Insert(std::move(object), parent, &SceneManager::Active());
  // Set directly, without RefreshActiveInHierarchy: a new object has no components or children to
  // notify. Under an inactive parent it starts with activeSelf true and activeInHierarchy false.
  raw->activeInHierarchy = !parent || parent->activeInHierarchy;
  return raw;
}

void GameObject::Insert(std::unique_ptr<GameObject> object, GameObject* newParent, Scene* rootScene) {
  SceneRevision::Bump();
  object->parent = newParent;
  // Only roots carry a scene pointer. OwningScene depends on this: it climbs to the root and reads
  // the pointer there.
  object->scene = newParent ? nullptr : rootScene;
  if (newParent) {
    newParent->children.push_back(std::move(object));
  } else {
    rootScene->roots.push_back(std::move(object));
  }
}

// Needs an attached object. Between Detach and Insert both parent and scene are null, and there is
// no list to return.
std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() { return parent ? parent->children : scene->roots; }

std::unique_ptr<GameObject> GameObject::Detach() {
  SceneRevision::Bump();
  auto& list = SiblingList();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == this; });
  // Ownership leaves the list before the erase, which therefore removes an empty pointer and frees
  // nothing.
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  parent = nullptr;
  scene = nullptr;
  return owned;
}

GameObject* GameObject::Root() {
  GameObject* o = this;
  while (o->parent) o = o->parent;
  return o;
}

Scene* GameObject::OwningScene() const { return const_cast<GameObject*>(this)->Root()->scene; }

bool GameObject::IsPersistent() const { return OwningScene() == &SceneManager::Persistent(); }

// Climbs the ancestors because Destroy flags just the object it was given, not the descendants
// that will go with it.
bool GameObject::IsDestroyed() const {
  for (const GameObject* o = this; o; o = o->parent) {
    if (o->destroyRequested) return true;
  }
  return false;
}

void GameObject::SetActive(bool value) {
  if (activeSelf == value) return;
  activeSelf = value;
  SceneRevision::Bump();
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  const bool now = activeSelf && (!parent || parent->activeInHierarchy);
  // Stops the descent where nothing changes. Activating a parent whose child has activeSelf false
  // leaves that child's whole subtree untouched.
  if (now == activeInHierarchy) return;
  activeInHierarchy = now;
  Handle<GameObject> self(this);
  // Hooks may change the tree or this flag again: walk copies and stop when the flag flipped back.
  for (const Handle<Component>& c : HandlesOf(components)) {
    if (!self || activeInHierarchy != now) return;
    if (!c) continue;
    if (now) {
      ComponentDriver::Awaken(*c.Get());
    } else {
      ComponentDriver::Sleep(*c.Get(), true);
    }
  }
  for (const Handle<GameObject>& child : HandlesOf(children)) {
    if (!self || activeInHierarchy != now) return;
    // A hook may have moved the child elsewhere; its new parent then decides its state.
    if (child && child->parent == this) child->RefreshActiveInHierarchy();
  }
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  // Setting the same parent again keeps the sibling position instead of moving the object last.
  if (newParent == parent) return;
  for (GameObject* o = newParent; o; o = o->parent) {
    if (o == this) {
      Log::Error("'" + name + "' cannot be moved under itself or one of its children");
      return;
    }
  }
  // Must come before Detach, while the pose can still be read through the old parent.
  if (worldPositionStays) pose->KeepWorldPoseUnder(newParent ? &newParent->transform() : nullptr);
  // Read before Detach clears the scene pointer; a null newParent makes this object a root of that
  // same scene.
  Scene* rootScene = OwningScene();
  Insert(Detach(), newParent, rootScene);
  pose->OnParentChanged();
  RefreshActiveInHierarchy();
}

GameObject* GameObject::Child(int index) const {
  return index >= 0 && index < ChildCount() ? children[static_cast<std::size_t>(index)].get() : nullptr;
}

std::vector<GameObject*> GameObject::Children() const {
  std::vector<GameObject*> list;
  list.reserve(children.size());
  for (const auto& c : children) list.push_back(c.get());
  return list;
}

int GameObject::SiblingIndex() const {
  auto& list = const_cast<GameObject*>(this)->SiblingList();
  const auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == this; });
  return static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = SiblingList();
  const int from = SiblingIndex();
  // The list holds at least this object, so the upper bound is never below 0, as std::clamp
  // requires.
  const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from != to) SceneRevision::Bump();
  const auto begin = list.begin();
  if (from < to) {
    // Shifts the objects in between one place left. Moving A from 0 to 2 in A B C D rotates the
    // first three entries and gives B C A D.
    std::rotate(begin + from, begin + from + 1, begin + to + 1);
  } else if (to < from) {
    // The mirror case: moving D from 3 to 1 in A B C D gives A D B C.
    std::rotate(begin + to, begin + from, begin + from + 1);
  }
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size()) - 1); }

GameObject* GameObject::Find(std::string_view path) {
  GameObject* at = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    const auto& list = at->children;
    // Takes the first child with the name and does not backtrack. If two children are called "A"
    // and only the second holds "B", "A/B" finds nothing.
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c->name == step; });
    if (it == list.end()) return nullptr;
    at = it->get();
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
    if (path.empty()) return nullptr;  // a trailing '/' names no object
  }
  return at;
}

GameObject* GameObject::FindInScenes(std::string_view nameOrPath) {
  // Used only to tell a path from a plain name. Its offset goes stale once a leading '/' is
  // removed, so the path branch searches again.
  const std::size_t slash = nameOrPath.find('/', nameOrPath.starts_with('/') ? 1 : 0);
  if (nameOrPath.starts_with('/')) nameOrPath.remove_prefix(1);
  GameObject* found = nullptr;
  if (slash != std::string_view::npos) {
    const std::string_view rootName = nameOrPath.substr(0, nameOrPath.find('/'));
    const std::string_view rest = nameOrPath.substr(rootName.size() + 1);
    for (Scene* s : {&SceneManager::Active(), &SceneManager::Persistent()}) {
      for (const auto& root : s->roots) {
        // Roots may share a name, so the search goes on to the next match when one lacks the rest
        // of the path or its target is inactive.
        if (found || root->name != rootName) continue;
        GameObject* candidate = root->Find(rest);
        if (candidate && candidate->activeInHierarchy) found = candidate;
      }
    }
    return found;
  }
  for (Scene* s : {&SceneManager::Active(), &SceneManager::Persistent()}) {
    for (const auto& root : s->roots) {
      root->VisitSubtree(false, [&](GameObject& o) {
        if (o.name == nameOrPath) found = &o;
        return found == nullptr;
      });
      if (found) return found;
    }
  }
  return nullptr;
}

// Iterates the live root and child lists, so `visit` must not add, remove or move objects.
void GameObject::ForEachObject(const std::function<void(GameObject&)>& visit) {
  for (Scene* s : {&SceneManager::Active(), &SceneManager::Persistent()}) {
    for (const auto& root : s->roots) {
      root->VisitSubtree(true, [&](GameObject& o) {
        visit(o);
        return true;
      });
    }
  }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner = this;
  // Stored with its owner set before any hook runs, so OnCreate can already reach its object and
  // find itself through GetComponent.
  components.push_back(std::move(component));
  SceneRevision::Bump();
  ComponentDriver::Register(c);
  ComponentDriver::Awaken(c);
}

std::vector<Component*> GameObject::Components() const {
  std::vector<Component*> list;
  list.reserve(components.size());
  for (const auto& c : components) list.push_back(c.get());
  return list;
}

void GameObject::RemoveComponent(Component* component) {
  if (!component || !NUMBLE_EXPECT(component->owner == this) || component->destroyRequested) return;
  component->destroyRequested = true;
  pendingComponents.emplace_back(component);
}

void GameObject::RemoveComponentImmediate(Component* component) {
  if (!component || !NUMBLE_EXPECT(component->owner == this)) return;
  Handle<Component> alive(component);
  ComponentDriver::Destroy(*component);
  if (!alive) return;  // its OnDestroy destroyed the whole object
  // Looked up only after the hooks, which may have added or removed components and shifted
  // positions.
  const auto it =
      std::find_if(components.begin(), components.end(), [&](const auto& c) { return c.get() == component; });
  if (it != components.end()) components.erase(it);
  SceneRevision::Bump();
}

void GameObject::DontDestroyOnLoad() {
  GameObject* root = Root();
  Scene& persistent = SceneManager::Persistent();
  // Leaves a root that is already persistent at its place among the roots.
  if (root->scene == &persistent) return;
  Insert(root->Detach(), nullptr, &persistent);
}

void GameObject::Destroy(GameObject* object) {
  // The flag keeps an object from being queued twice by repeated calls.
  if (!object || object->destroyRequested) return;
  object->destroyRequested = true;
  pendingObjects.emplace_back(object);
}

void GameObject::RunDestroyHooks() {
  Handle<GameObject> self(this);
  for (const Handle<Component>& c : HandlesOf(components)) {
    if (c) ComponentDriver::Destroy(*c.Get());
  }
  for (const Handle<GameObject>& child : HandlesOf(children)) {
    if (!self) return;
    if (child && !child->destroying) {
      // Marks the child before its hooks run, so a DestroyImmediate on it from inside a hook
      // returns early instead of running them again.
      child->destroying = true;
      child->RunDestroyHooks();
    }
  }
}

void GameObject::DestroyImmediate(GameObject* object) {
  if (!object || object->destroying) return;
  Handle<GameObject> alive(object);
  object->destroying = true;
  // Also set here, so IsDestroyed reads true inside the hooks even when Destroy was never called.
  object->destroyRequested = true;
  object->RunDestroyHooks();
  // A hook may have destroyed an ancestor and this object with it. Otherwise Detach takes it out
  // of the sibling list before the destructor frees the subtree.
  if (alive) alive->Detach().reset();
}

void GameObject::ProcessPendingDestruction() {
  // Destruction may ask for more; those wait for the next frame's end.
  const auto components = std::exchange(pendingComponents, {});
  for (const Handle<Component>& c : components) {
    if (c) c->gameObject().RemoveComponentImmediate(c.Get());
  }
  const auto objects = std::exchange(pendingObjects, {});
  // If a parent and its child were both queued, parent first, freeing the parent nulls the child's
  // handle, and DestroyImmediate ignores null.
  for (const Handle<GameObject>& o : objects) DestroyImmediate(o.Get());
}

void GameObject::ForgetPendingDestruction() {
  pendingComponents.clear();
  pendingObjects.clear();
}

}  // namespace engine
