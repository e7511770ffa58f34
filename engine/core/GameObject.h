#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class RectTransform;
class Scene;

// A scene object: name, active flag, layer, transform, ordered children and components. Objects are
// owned by their parent, and roots by their scene (the active scene, or the persistent scene after
// DontDestroyOnLoad); code keeps raw pointers only for the current call and Handle<GameObject> beyond it.
class GameObject : public Trackable {
 public:
  // Creates an active object under `parent` (last sibling), or as a root of the active scene.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // Creates an object whose transform is `transform` (a Transform subclass such as RectTransform).
  static GameObject* CreateWithTransform(std::string name, GameObject* parent, std::unique_ptr<Transform> transform);

  // Marks the object (and its children) for destruction at the end of the frame; it keeps working until
  // then, and handles read null afterwards. Null is ignored.
  static void Destroy(GameObject* object);
  // Destroys at once: OnDisable and OnDestroy of the whole subtree, then frees it.
  static void DestroyImmediate(GameObject* object);

  // First object, active in the hierarchy, with this name, searched depth first through the roots of the
  // active scene and then of the persistent scene. A name with '/' is a path from a root ("Canvas/Popup").
  // (C++ cannot overload a static and a member Find with one parameter list, hence the name.)
  static GameObject* FindInScenes(std::string_view nameOrPath);

  // Every component of type T on objects active in the hierarchy (or all objects), in scene order.
  template <typename T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    ForEachObject([&](GameObject& o) { o.CollectOwn<T>(found, includeInactive); });
    return found;
  }

  ~GameObject() override;

  const std::string& Name() const { return name; }
  void SetName(std::string value) { name = std::move(value); }

  bool ActiveSelf() const { return activeSelf; }
  bool ActiveInHierarchy() const { return activeInHierarchy; }
  void SetActive(bool value);

  int Layer() const { return layer; }
  void SetLayer(int value) { layer = value; }

  // --- hierarchy ---
  GameObject* Parent() const { return parent; }
  GameObject* Root();
  // Moves under `newParent` as its last child (null: a root of the scene this object is in). With
  // worldPositionStays the world pose is kept, else the local pose. Refuses (logs an error) a parent
  // that is this object or one of its descendants.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children.size()); }
  GameObject* Child(int index) const;  // null when out of range
  std::vector<GameObject*> Children() const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);  // clamped to the sibling range
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Descendant by relative path "A/B/C" (inactive ones included); null when a step is missing. "" is this.
  GameObject* Find(std::string_view path);

  // --- components ---
  // A component added to an active object gets OnCreate and OnEnable before AddComponent returns. To set
  // its fields first (as a template loader does), build the tree under an inactive object and activate it
  // when done: the hooks then run in tree order with every field in place.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    CollectOwn<T>(found, true);
    return found;
  }
  // This object first, then descendants depth first; inactive objects are skipped unless asked for.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) {
    T* found = nullptr;
    VisitSubtree(includeInactive, [&](GameObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> found;
    VisitSubtree(includeInactive, [&](GameObject& o) {
      o.CollectOwn<T>(found, true);
      return true;
    });
    return found;
  }
  // This object first, then its ancestors.
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) {
    for (GameObject* o = this; o; o = o->parent) {
      if (!includeInactive && !o->activeInHierarchy) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  // Removes at the end of the frame (OnDisable, OnDestroy, then freed); IsDestroyed() is true meanwhile.
  void RemoveComponent(Component* component);
  void RemoveComponentImmediate(Component* component);
  std::vector<Component*> Components() const;

  Transform& transform() const { return *pose; }
  RectTransform* rectTransform() const { return pose->AsRectTransform(); }

  // --- scenes and destruction ---
  // Moves this object's root, with everything under it, to the persistent scene, so it survives loads.
  void DontDestroyOnLoad();
  bool IsPersistent() const;
  // True once Destroy was called on it or an ancestor, until it is freed at the end of the frame.
  bool IsDestroyed() const;

 private:
  friend class Scene;
  friend class SceneManager;
  friend class Engine;

  // End of frame: frees what Destroy and RemoveComponent asked for this frame.
  static void ProcessPendingDestruction();
  static void ForgetPendingDestruction();

  GameObject(std::string name, std::unique_ptr<Transform> transform);

  void Attach(std::unique_ptr<Component> component);
  std::unique_ptr<GameObject> Detach();  // from parent or scene; the caller takes ownership
  std::vector<std::unique_ptr<GameObject>>& SiblingList();
  void RefreshActiveInHierarchy();
  Scene* OwningScene() const;
  void RunDestroyHooks();
  void Insert(std::unique_ptr<GameObject> object, GameObject* newParent, Scene* rootScene);

  // Walks this subtree depth first; `visit` returns false to stop. Inactive subtrees are skipped unless
  // includeInactive. Returns false when stopped.
  template <typename F>
  bool VisitSubtree(bool includeInactive, F&& visit) {
    if (!includeInactive && !activeInHierarchy) return true;
    if (!visit(*this)) return false;
    for (const auto& child : children) {
      if (!child->VisitSubtree(includeInactive, visit)) return false;
    }
    return true;
  }
  template <typename T>
  void CollectOwn(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return;
    for (const auto& c : components) {
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
  }
  // Visits every object of the active and the persistent scene, depth first.
  static void ForEachObject(const std::function<void(GameObject&)>& visit);

  std::string name;
  bool activeSelf = true;
  bool activeInHierarchy = true;  // cached: activeSelf of this object and every ancestor
  bool destroyRequested = false;  // Destroy was called on this object (ancestors are checked too)
  bool destroying = false;        // DestroyImmediate is running its hooks
  int layer = 0;
  GameObject* parent = nullptr;
  Scene* scene = nullptr;         // owning scene, for roots only
  std::unique_ptr<Transform> pose;
  std::vector<std::unique_ptr<GameObject>> children;
  std::vector<std::unique_ptr<Component>> components;
};

}  // namespace engine
