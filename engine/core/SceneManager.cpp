#include "engine/core/SceneManager.h"

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

std::map<int, std::function<void()>> builders;
std::vector<std::function<void()>> afterFirstLoadHooks;
std::optional<int> pendingLoad;  // asked for during a frame or during another load
bool loading = false;

void RunGuarded(const std::function<void()>& fn, const std::string& what) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error(what + " threw: " + e.what());
  } catch (...) {
    Log::Error(what + " threw");
  }
}

}  // namespace

Scene& SceneManager::Active() {
  static Scene active(-1);
  return active;
}

Scene& SceneManager::Persistent() {
  static Scene persistent(-1);
  return persistent;
}

void SceneManager::RegisterScene(int index, std::function<void()> build) { builders[index] = std::move(build); }

bool SceneManager::HasScene(int index) { return builders.contains(index); }

int SceneManager::ActiveSceneIndex() { return Active().Index(); }

bool SceneManager::LoadScene(int index) {
  if (!HasScene(index)) {
    Log::Error("No scene is registered with index " + std::to_string(index));
    return false;
  }
  if (Engine::InFrame() || loading) {
    pendingLoad = index;
  } else {
    PerformLoad(index);
  }
  return true;
}

void SceneManager::OnAfterFirstSceneLoad(std::function<void()> hook) {
  // Registered too late to wait for the first load: it has happened, so the hook runs now.
  if (loadedOnce) {
    RunGuarded(hook, "An after-first-scene-load hook");
    return;
  }
  afterFirstLoadHooks.push_back(std::move(hook));
}

void SceneManager::PerformPendingLoad() {
  while (pendingLoad && !loading) {
    const int index = *pendingLoad;
    pendingLoad.reset();
    PerformLoad(index);
  }
}

void SceneManager::PerformLoad(int index) {
  loading = true;
  const int previous = Active().Index();
  Active().DestroyAll();
  Active().SetIndex(index);
  const auto build = builders[index];  // a copy: the builder may register scenes
  RunGuarded(build, "Building scene " + std::to_string(index));
  const bool first = !loadedOnce;
  loadedOnce = true;
  ActiveSceneChanged.Invoke(previous, index);
  SceneLoaded.Invoke(index);
  if (first) {
    for (const auto& hook : std::exchange(afterFirstLoadHooks, {})) RunGuarded(hook, "An after-first-scene-load hook");
  }
  loading = false;
  // A load asked for while this one ran happens now, unless a frame is running (then at its end).
  if (!Engine::InFrame()) PerformPendingLoad();
}

void SceneManager::Reset() {
  Active().DestroyAll();
  Persistent().DestroyAll();
  Active().SetIndex(-1);
  builders.clear();
  afterFirstLoadHooks.clear();
  pendingLoad.reset();
  loadedOnce = false;
  SceneLoaded.Clear();
  ActiveSceneChanged.Clear();
}

}  // namespace engine
