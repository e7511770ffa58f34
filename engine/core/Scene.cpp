#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneRevision.h"

namespace engine {

Scene::~Scene() = default;

void Scene::DestroyAll() {
  // Hooks may create roots while others go; those get a second pass, then anything left is freed as is.
  for (int pass = 0; pass < 2 && !roots.empty(); ++pass) {
    std::vector<Handle<GameObject>> doomed;
    for (const auto& root : roots) doomed.emplace_back(root.get());
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) GameObject::DestroyImmediate(it->Get());
  }
  roots.clear();
  SceneRevision::Bump();
}

}  // namespace engine
