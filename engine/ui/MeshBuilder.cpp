/*
 * Gathers textured quads as vertices and indices, with every corner transformed and tinted at the
 * moment it is added. Triangles keep the order of the AddQuad calls. The results of the two Take
 * methods belong together, because the indices count into the vertices.
 */
#include "engine/ui/MeshBuilder.h"

#include "engine/ui/Canvas.h"

namespace engine {

MeshBuilder::MeshBuilder(const Mat4& localToWorld, Canvas& canvas, float outputHeight, Color tint)
    : localToWorld(localToWorld), canvas(canvas), outputHeight(outputHeight), tint(tint) {}

Vec2 MeshBuilder::ToOutput(Vec3 local) const {
  const Vec2 screen = canvas.WorldToScreen(localToWorld.MultiplyPoint(local));
  return {screen.x, outputHeight - screen.y};
}

void MeshBuilder::AddQuad(const Rect& local, Vec2 uvAtMin, Vec2 uvAtMax, Color color) {
  if (local.width == 0 || local.height == 0) return;
  const Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
  if (c.a <= 0) return;
  // Indices are offset by the vertices already stored: the second quad has base 4 and adds 4, 5,
  // 6, 6, 7, 4.
  const int base = static_cast<int>(vertices.size());
  // Corners: bottom-left, top-left, top-right, bottom-right; two triangles 0-1-2, 2-3-0.
  vertices.push_back({ToOutput({local.XMin(), local.YMin(), 0}), c, {uvAtMin.x, uvAtMin.y}});
  vertices.push_back({ToOutput({local.XMin(), local.YMax(), 0}), c, {uvAtMin.x, uvAtMax.y}});
  vertices.push_back({ToOutput({local.XMax(), local.YMax(), 0}), c, {uvAtMax.x, uvAtMax.y}});
  vertices.push_back({ToOutput({local.XMax(), local.YMin(), 0}), c, {uvAtMax.x, uvAtMin.y}});
  for (int k : {0, 1, 2, 2, 3, 0}) indices.push_back(base + k);
}

Vec2 MeshBuilder::PixelsPerUnit() const {
  // Distances from the transformed origin cancel out translation, rotation and the y flip, leaving
  // only scale.
  const Vec2 o = ToOutput({0, 0, 0});
  return {Vec2::Distance(ToOutput({1, 0, 0}), o), Vec2::Distance(ToOutput({0, 1, 0}), o)};
}

}  // namespace engine
