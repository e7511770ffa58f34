/*
 * Records frames instead of drawing them. A frame start empties the draw list and lifts the clip,
 * each draw is stored with the clip in force at that moment, and a save notes how many draws came
 * before it. A saved image is just an id and its areas, which a later frame must match to start
 * from it.
 */
#include "engine/render/RecordingRenderBackend.h"

#include <algorithm>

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

std::uint64_t RecordingRenderBackend::SaveImage(const std::vector<PixelRect>& areas) {
  savedAfter = draws.size();
  savedAreas = areas.empty() ? std::vector<PixelRect>{{0, 0, width, height}} : areas;
  return ++savedImage;
}

bool RecordingRenderBackend::Holds(const std::vector<PixelRect>& areas) const {
  for (const PixelRect& area : areas.empty() ? std::vector<PixelRect>{{0, 0, width, height}} : areas) {
    if (std::none_of(savedAreas.begin(), savedAreas.end(), [&](const PixelRect& s) { return s.Contains(area); })) {
      return false;
    }
  }
  return true;
}

bool RecordingRenderBackend::BeginFrameFrom(std::uint64_t image, const std::vector<PixelRect>& areas) {
  // Ids start at 1, so 0 is never a copy. A newer save makes the older id stale, and a refusal
  // leaves the current record untouched.
  if (image == 0 || image != savedImage || !Holds(areas)) return false;
  BeginFrame(lastClear, areas);
  fromSaved = true;
  return true;
}

void RecordingRenderBackend::DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                                           const std::vector<int>& indices) {
  draws.push_back({texture ? texture->Id() : 0, vertices, indices, clip});
}

}  // namespace engine
