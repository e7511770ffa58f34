#include "engine/render/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/AsciiLower.h"
#include "engine/platform/Resources.h"

namespace engine {
namespace {

std::atomic<std::uint64_t> nextId{1};

}  // namespace

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
  if (!surface) return nullptr;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!converted) return nullptr;
    surface = converted;
  }
  return std::make_shared<Texture>(surface);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const std::uint8_t* rgba) {
  if (width <= 0 || height <= 0 || !rgba) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  for (int y = 0; y < height; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch, rgba + y * width * 4,
                static_cast<size_t>(width) * 4);
  }
  return std::make_shared<Texture>(surface);
}

std::shared_ptr<Texture> Texture::Load(std::string_view resourcePath) {
  static std::map<std::string, std::weak_ptr<Texture>> loaded;
  const std::string key = AsciiLower(resourcePath);
  if (auto found = loaded[key].lock()) return found;
  const auto file = Resources::Resolve(resourcePath, {".png"});
  if (!file) return nullptr;
  auto texture = FromSurface(IMG_Load(file->string().c_str()));
  if (!texture) {
    Log::Error("[Render] cannot read image " + file->string() + ": " + IMG_GetError());
    return nullptr;
  }
  loaded[key] = texture;
  return texture;
}

Texture::Texture(SDL_Surface* rgbaSurface)
    : surface(rgbaSurface), width(rgbaSurface->w), height(rgbaSurface->h), id(nextId++) {}

Texture::~Texture() { SDL_FreeSurface(surface); }

std::uint32_t Texture::PixelArgb(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

}  // namespace engine
