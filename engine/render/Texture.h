#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

struct SDL_Surface;

namespace engine {

// Pixels in main memory (RGBA, 8 bits a channel, rows top first). Render backends upload them to their own
// textures on first draw and again after MarkChanged; the texture's id keys those uploads.
//
// A texture loaded from a PNG knows its size from the file's header at once; its pixels are decoded later,
// off the main thread when they can be (TextureDecoder), and in any case before Surface returns: a caller
// asking first decodes them itself, or waits for the decode already under way. Nothing is ever seen half
// decoded.
class Texture {
 public:
  // When a loaded texture's pixels are decoded if nobody asks for them first.
  enum class Decode {
    Soon,        // queued on the decoder thread at once
    OnFirstUse,  // only when asked for (or when the texture before it in a sheet is first used)
  };

  // Takes ownership of `surface` (converted to RGBA32 when needed); null when it is null or cannot convert.
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
  // `rgba` holds width * height * 4 bytes; null for an empty size.
  static std::shared_ptr<Texture> FromPixels(int width, int height, const std::uint8_t* rgba);
  // A PNG under Resources by path without extension, shared while anyone holds it; null (logged) when
  // missing or when its header is unreadable. Only the header is read here.
  static std::shared_ptr<Texture> Load(std::string_view resourcePath, Decode when = Decode::Soon);

  explicit Texture(SDL_Surface* rgbaSurface);
  // Pixels still to decode from `png`, whose header gave the size.
  Texture(std::filesystem::path png, int width, int height);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  int Width() const { return width; }
  int Height() const { return height; }
  std::uint64_t Id() const { return id; }
  std::uint64_t Version() const { return version; }
  // The pixels, decoded first if need be (on the calling thread, or by waiting for the decoder thread when
  // it has begun this one). A PNG body that cannot be decoded gives transparent pixels, logged.
  SDL_Surface* Surface() const;
  // Decodes the pixels unless that is done; any thread. Does not count as a use.
  void DecodeNow() const;
  bool IsDecoded() const { return decoded.load(std::memory_order_acquire); }
  // The texture to queue on the decoder thread when this one is first used: the next page of a sheet, so
  // that it is ready before the game reaches it.
  void WarmOnFirstUse(std::weak_ptr<Texture> next);
  // Call after changing the pixels, so backends upload them again.
  void MarkChanged() { ++version; }
  // Pixel as 0xAARRGGBB; 0 outside.
  std::uint32_t PixelArgb(int x, int y) const;

 private:
  mutable std::mutex decodeMutex;  // held for the whole decode, so a second asker waits for the first
  mutable SDL_Surface* surface;    // null until decoded
  mutable std::atomic<bool> decoded;
  mutable std::atomic<bool> used{false};
  std::filesystem::path png;  // empty for textures made from pixels
  std::weak_ptr<Texture> warmNext;
  int width;
  int height;
  std::uint64_t id;
  std::uint64_t version = 1;
};

}  // namespace engine
