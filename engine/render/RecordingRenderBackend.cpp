#include "engine/render/RecordingRenderBackend.h"

#include "engine/render/Texture.h"

namespace engine {

void RecordingRenderBackend::BeginFrame(Color clear, const std::vector<PixelRect>& areas) {
  draws.clear();
  clip.reset();
  lastClear = clear;
  lastAreas = areas;
}

void RecordingRenderBackend::DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                                           const std::vector<int>& indices) {
  draws.push_back({texture ? texture->Id() : 0, vertices, indices, clip});
}

}  // namespace engine
