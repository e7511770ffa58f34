#include "engine/render/ScratchTexture.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

ScratchTexture::ScratchTexture(SDL_Renderer* renderer, std::uint32_t format) : renderer(renderer), format(format) {}

ScratchTexture::~ScratchTexture() { Drop(); }

SDL_Texture* ScratchTexture::Take(int w, int h) {
  if (!texture || w > width || h > height) {
    // With room to spare: an effect growing frame by frame would otherwise need a new texture every frame.
    const auto grown = [](int need, int have) { return need <= have ? have : std::max(need, have + have / 4); };
    const int grownW = grown(w, width), grownH = grown(h, height);
    // Destroying a texture still to be drawn runs the queued drawing first.
    Drop();
    texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, grownW, grownH);
    if (!texture) return nullptr;
    width = grownW;
    height = grownH;
    lastNeeded = ticks;
  }
  // Needs far smaller than the texture do not keep it alive: once they are all there is, it is made again smaller.
  if (static_cast<std::int64_t>(w) * h * 4 >= static_cast<std::int64_t>(width) * height) lastNeeded = ticks;
  return texture;
}

void ScratchTexture::Tick() {
  ++ticks;
  if (texture && ticks - lastNeeded > IdleTicks) Drop();
}

void ScratchTexture::Drop() {
  if (texture) SDL_DestroyTexture(texture);
  texture = nullptr;
  width = height = 0;
}

std::size_t ScratchTexture::Bytes() const {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace engine
