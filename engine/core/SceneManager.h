#pragma once
#include <functional>

#include "engine/core/Event.h"

namespace engine {

class Scene;

// Scenes are built in code: a registered function creates the objects of scene `index`. Loading a scene
// destroys every object not marked persistent, builds the scene, then raises ActiveSceneChanged(old, new)
// and SceneLoaded(new); after the first load the OnAfterFirstSceneLoad hooks run once, in order.
// A load requested during a frame happens at the end of that frame (after deferred destruction); outside
// a frame it happens at once. The engine loads scene 0 before the first frame if it is registered and
// nothing was loaded yet.
class SceneManager {
 public:
  static void RegisterScene(int index, std::function<void()> build);
  // False (and an error logged) for an index with no registered scene; nothing changes then.
  static bool LoadScene(int index);
  static int ActiveSceneIndex();  // -1 before the first load
  static bool HasLoadedScene() { return loadedOnce; }
  static bool HasScene(int index);
  static void OnAfterFirstSceneLoad(std::function<void()> hook);

  static inline Event<int> SceneLoaded;              // index
  static inline Event<int, int> ActiveSceneChanged;  // old index, new index

  // Owners of the root objects.
  static Scene& Active();
  static Scene& Persistent();

 private:
  friend class Engine;
  static void PerformPendingLoad();  // end of frame
  static void PerformLoad(int index);
  static void Reset();  // forgets scenes, hooks and events, destroying every object

  static inline bool loadedOnce = false;
};

}  // namespace engine
