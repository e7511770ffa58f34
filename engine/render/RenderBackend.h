#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/PixelRect.h"

namespace engine {

class Texture;

// A corner of a triangle in output pixels (origin top-left, y down), its tint and texture coordinates
// (0..1, v from the top).
struct Vertex {
  Vec2 position;
  Color color;
  Vec2 uv;
};

// What the UI draws through. Implementations: SdlRenderBackend (window renderer, or the software renderer
// on a surface for screenshots) and RecordingRenderBackend (headless twin that records calls for tests).
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  virtual int Width() const = 0;   // output pixels
  virtual int Height() const = 0;
  // Starts a frame that redraws only `areas` (disjoint) of what the last frame left, or the whole output when
  // there are none. Each area is cleared to `clear`; the caller keeps its drawing inside them with SetClip.
  virtual void BeginFrame(Color clear, const std::vector<PixelRect>& areas = {}) = 0;
  // Limits drawing to a rectangle of output pixels (x, y from the top-left); nullopt lifts it.
  virtual void SetClip(const std::optional<Rect>& pixels) = 0;
  // Blended triangles; texture null draws plain colour. Indices come in threes.
  virtual void DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                             const std::vector<int>& indices) = 0;
  // Shows the frame: only the areas BeginFrame named, where the output can.
  virtual void EndFrame() = 0;
  // Whether the output still holds the last frame's pixels when the next one begins, so that a frame may
  // redraw only what changed (a surface does; a renderer that swaps buffers does not).
  virtual bool KeepsPixels() const = 0;
  // Keeps a copy of what the output holds now in `areas` (all of it when none), the drawing of this frame so far
  // included (an output that keeps its pixels): the copy's id, 0 when it cannot.
  virtual std::uint64_t SaveImage(const std::vector<PixelRect>& areas) = 0;
  // Starts a frame as BeginFrame does, but fills the areas (the whole output when none) from the copy `image`
  // instead of clearing them. False, with nothing begun, when that copy is no longer held, no longer fits or does
  // not hold all of the areas.
  virtual bool BeginFrameFrom(std::uint64_t image, const std::vector<PixelRect>& areas) = 0;
  // The textures the scene shows now: those of all its draws, whether this frame redraws them or not. A backend
  // that keeps what it made of textures may free what it made of one no longer shown.
  virtual void Showing(const std::vector<const Texture*>& textures) { (void)textures; }
};

}  // namespace engine
