#pragma once
#include <memory>

namespace engine {

class Texture;

// One background thread that decodes loaded textures' pixels ahead of their first draw, in the order they
// were queued. It holds textures weakly: one dropped before its turn is skipped; one already decoded (its
// first draw came first) costs nothing. It only fills in pixels in main memory; render textures are still
// made on the thread that draws.
class TextureDecoder {
 public:
  // Starts the thread on first use.
  static void Queue(const std::shared_ptr<Texture>& texture);
  // Blocks until every queued texture is decoded or skipped (benchmarks and tests use it to start from a
  // settled state).
  static void WaitIdle();
};

}  // namespace engine
