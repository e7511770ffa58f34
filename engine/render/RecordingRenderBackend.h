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
  void BeginFrame(Color clear, const std::vector<PixelRect>& areas = {}) override;
  void SetClip(const std::optional<Rect>& pixels) override { clip = pixels; }
  void DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                     const std::vector<int>& indices) override;
  void EndFrame() override { ++frames; }
  // As a surface does, so that the damage path can be followed headless.
  bool KeepsPixels() const override { return true; }
  // Records how many draws the frame had made when it saved; the copy is held until the next save.
  std::uint64_t SaveImage(const std::vector<PixelRect>& areas) override;
  bool BeginFrameFrom(std::uint64_t image, const std::vector<PixelRect>& areas) override;

  const std::vector<Draw>& Draws() const { return draws; }
  int Frames() const { return frames; }
  Color LastClear() const { return lastClear; }
  // The areas the last frame redrew; empty when it redrew everything.
  const std::vector<PixelRect>& LastAreas() const { return lastAreas; }
  // The draws made before the last frame saved a copy of the output; nullopt when it saved none.
  std::optional<std::size_t> SavedAfter() const { return savedAfter; }
  // Whether the last frame started from a saved copy instead of clearing.
  bool StartedFromSaved() const { return fromSaved; }

 private:
  // Whether the copy saved holds all of `areas` (the whole output when none).
  bool Holds(const std::vector<PixelRect>& areas) const;

  int width;
  int height;
  std::vector<Draw> draws;
  std::optional<Rect> clip;
  Color lastClear;
  std::vector<PixelRect> lastAreas;
  int frames = 0;
  std::uint64_t savedImage = 0;
  std::optional<std::size_t> savedAfter;
  std::vector<PixelRect> savedAreas;
  bool fromSaved = false;
};

}  // namespace engine
