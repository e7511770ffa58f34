#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include "engine/core/SceneRevision.h"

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
  // The same, ahead of need: not for pixels released since (the decoder thread's work).
  void DecodeAhead() const;
  bool IsDecoded() const { return decoded.load(std::memory_order_acquire); }
  // Frees the decoded pixels of a texture loaded from a file once a backend holds its own copy of them; asked
  // for again, they are decoded again from the file. False, and nothing freed, for a texture made from pixels.
  // Main thread; no pointer from an earlier Surface may be in use.
  bool ReleasePixels() const;
  // Released and not asked for since: the decoder thread leaves it alone.
  bool IsReleased() const { return released.load(std::memory_order_acquire); }
  // Bytes of decoded pixels held by textures loaded from files, all together.
  static std::size_t DecodedFileBytes() { return decodedFileBytes.load(std::memory_order_relaxed); }
  // The texture to queue on the decoder thread when this one is first used: the next page of a sheet, so
  // that it is ready before the game reaches it.
  void WarmOnFirstUse(std::weak_ptr<Texture> next);
  // Call after changing the pixels, so backends upload them again.
  void MarkChanged() {
    ++version;
    SceneRevision::Bump();
  }
  // Expires when the texture is destroyed: what a backend made of it can go at once (a text that changes every
  // frame is a new texture every frame).
  std::weak_ptr<const void> Lifetime() const { return lifetime; }
  // Pixel as 0xAARRGGBB; 0 outside.
  std::uint32_t PixelArgb(int x, int y) const;

 private:
  void DecodePixels(bool evenIfReleased) const;
  std::size_t FileBytes() const;  // the pixels' bytes when decoded from a file, else 0
  void FreePixels() const;

  mutable std::mutex decodeMutex;  // held for the whole decode, so a second asker waits for the first
  mutable SDL_Surface* surface;    // null until decoded
  mutable std::atomic<bool> decoded;
  mutable std::atomic<bool> used{false};
  mutable std::atomic<bool> released{false};
  static inline std::atomic<std::size_t> decodedFileBytes{0};
  std::filesystem::path png;  // empty for textures made from pixels
  std::weak_ptr<Texture> warmNext;
  int width;
  int height;
  std::uint64_t id;
  std::uint64_t version = 1;
  std::shared_ptr<const int> lifetime = std::make_shared<const int>(0);
};

}  // namespace engine
