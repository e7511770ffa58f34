#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Canvas;

// Collects a graphic's quads in its local space and turns them into output pixels: local -> world with the
// object's transform, world -> screen through its canvas, then y flipped for the backend.
class MeshBuilder {
 public:
  MeshBuilder(const Mat4& localToWorld, Canvas& canvas, float outputHeight, Color tint);

  // A quad over `local`, textured from uvAtMin (at the local min corner) to uvAtMax; colour times tint.
  void AddQuad(const Rect& local, Vec2 uvAtMin, Vec2 uvAtMax, Color color);
  // Screen pixels per local unit along x and y (canvas scale times the object's scale).
  Vec2 PixelsPerUnit() const;
  Canvas& GetCanvas() const { return canvas; }

  const std::vector<Vertex>& Vertices() const { return vertices; }
  const std::vector<int>& Indices() const { return indices; }
  bool Empty() const { return vertices.empty(); }

 private:
  Vec2 ToOutput(Vec3 local) const;

  Mat4 localToWorld;
  Canvas& canvas;
  float outputHeight;
  Color tint;
  std::vector<Vertex> vertices;
  std::vector<int> indices;
};

}  // namespace engine
