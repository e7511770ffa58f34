#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

struct SDL_Surface;

namespace engine {

// Pixels in main memory (RGBA, 8 bits a channel, rows top first). Render backends upload them to their own
// textures on first draw and again after MarkChanged; the texture's id keys those uploads.
class Texture {
 public:
  // Takes ownership of `surface` (converted to RGBA32 when needed); null when it is null or cannot convert.
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
  // `rgba` holds width * height * 4 bytes; null for an empty size.
  static std::shared_ptr<Texture> FromPixels(int width, int height, const std::uint8_t* rgba);
  // A PNG under Resources by path without extension, shared while anyone holds it; null (logged) when
  // missing or unreadable.
  static std::shared_ptr<Texture> Load(std::string_view resourcePath);

  explicit Texture(SDL_Surface* rgbaSurface);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  int Width() const { return width; }
  int Height() const { return height; }
  std::uint64_t Id() const { return id; }
  std::uint64_t Version() const { return version; }
  SDL_Surface* Surface() const { return surface; }
  // Call after changing the pixels, so backends upload them again.
  void MarkChanged() { ++version; }
  // Pixel as 0xAARRGGBB; 0 outside.
  std::uint32_t PixelArgb(int x, int y) const;

 private:
  SDL_Surface* surface;
  int width;
  int height;
  std::uint64_t id;
  std::uint64_t version = 1;
};

}  // namespace engine
