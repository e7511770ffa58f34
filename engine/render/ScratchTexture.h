#pragma once
#include <cstddef>
#include <cstdint>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// One streaming texture lent to copies drawn in a single frame (a step of an animation), so that they do not
// allocate, clear and free a new image every frame. A copy uses the top-left corner; the texture grows to the
// largest need and goes once unused, or much larger than the needs, for a while, so it holds nothing at rest.
// Locking it again runs the drawing queued from it first, so one texture serves every such copy of a frame.
class ScratchTexture {
 public:
  // Ticks (frames, drawn or not) after which an unused or oversized texture goes.
  static constexpr std::int64_t IdleTicks = 60;

  ScratchTexture(SDL_Renderer* renderer, std::uint32_t format);
  ScratchTexture(const ScratchTexture&) = delete;
  ScratchTexture& operator=(const ScratchTexture&) = delete;
  ~ScratchTexture();

  // A texture at least w x h (null when SDL cannot make one); its blend mode and user data are the caller's.
  SDL_Texture* Take(int w, int h);
  // One frame passed: frees the texture if it has not been needed at its size for IdleTicks.
  void Tick();
  // Frees the texture now (before the renderer goes).
  void Drop();
  std::size_t Bytes() const;

 private:
  SDL_Renderer* renderer;
  std::uint32_t format;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  std::int64_t ticks = 0;
  std::int64_t lastNeeded = 0;  // the tick a need of at least a quarter of its area came
};

}  // namespace engine
