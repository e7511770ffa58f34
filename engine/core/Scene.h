#pragma once
#include <memory>
#include <vector>

namespace engine {

class GameObject;

// Owner of root objects: the active scene and the persistent one each hold their roots in order.
class Scene {
 public:
  explicit Scene(int index) : index(index) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  int Index() const { return index; }
  void SetIndex(int value) { index = value; }
  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots; }

  // Destroys every root at once (hooks included), last first.
  void DestroyAll();

 private:
  friend class GameObject;
  int index;  // build index; -1 before any load and for the persistent scene
  std::vector<std::unique_ptr<GameObject>> roots;
};

}  // namespace engine
