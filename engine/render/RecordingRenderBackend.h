#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

// Headless twin of the SDL backend: draws nothing and records every call, so tests can assert on the
// geometry the UI produced. Implements the whole interface; keeps no pixels.
class RecordingRenderBackend final : public RenderBackend {
 public:
  struct Draw {
    std::uint64_t textureId = 0;  // 0: plain colour
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::optional<Rect> clip;
  };

  RecordingRenderBackend(int width, int height) : width(width), height(height) {}

  int Width() const override { return width; }
  int Height() const override { return height; }
  void BeginFrame(Color clear) override;
  void SetClip(const std::optional<Rect>& pixels) override { clip = pixels; }
  void DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                     const std::vector<int>& indices) override;
  void EndFrame() override { ++frames; }

  const std::vector<Draw>& Draws() const { return draws; }
  int Frames() const { return frames; }
  Color LastClear() const { return lastClear; }

 private:
  int width;
  int height;
  std::vector<Draw> draws;
  std::optional<Rect> clip;
  Color lastClear;
  int frames = 0;
};

}  // namespace engine
