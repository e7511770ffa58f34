#pragma once
#include <utility>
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

  // The mesh built, handed over (the builder is empty after).
  std::vector<Vertex> TakeVertices() { return std::move(vertices); }
  std::vector<int> TakeIndices() { return std::move(indices); }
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
