#include "engine/render/RecordingRenderBackend.h"

#include "engine/render/Texture.h"

namespace engine {

void RecordingRenderBackend::BeginFrame(Color clear, const std::vector<PixelRect>& areas) {
  draws.clear();
  clip.reset();
  lastClear = clear;
  lastAreas = areas;
  savedAfter.reset();
  fromSaved = false;
}

std::uint64_t RecordingRenderBackend::SaveImage() {
  savedAfter = draws.size();
  return ++savedImage;
}

bool RecordingRenderBackend::BeginFrameFrom(std::uint64_t image, const std::vector<PixelRect>& areas) {
  if (image == 0 || image != savedImage) return false;
  BeginFrame(lastClear, areas);
  fromSaved = true;
  return true;
}

void RecordingRenderBackend::DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                                           const std::vector<int>& indices) {
  draws.push_back({texture ? texture->Id() : 0, vertices, indices, clip});
}

}  // namespace engine
