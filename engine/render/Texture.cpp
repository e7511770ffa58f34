/*
 * Keeps a texture's pixels as an RGBA32 SDL surface, either handed over ready-made or decoded
 * later from a PNG. Load reads just the header for the size and shares live textures by path; the
 * pixels come through DecodePixels, called ahead of need or from Surface. The surface is written
 * under decodeMutex and published by the decoded flag. ReleasePixels undoes this for file
 * textures, and the next Surface call decodes again.
 */
#include "engine/render/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"
#include "engine/core/AsciiLower.h"
#include "engine/render/TextureDecoder.h"

namespace engine {
namespace {

// Starts at 1, which leaves 0 free to mean no texture, as TextureCache uses it.
std::atomic<std::uint64_t> nextId{1};

constexpr int LargestEdge = 16384;  // pixels; larger images are refused rather than risking the allocation

std::uint32_t BigEndian(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

struct Size {
  int width = 0;
  int height = 0;
};

// The size from a PNG's signature and IHDR chunk, the first 24 bytes of the file.
std::optional<Size> ReadPngSize(const std::filesystem::path& file, std::string& why) {
  std::array<unsigned char, 24> head{};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) {
    why = "shorter than a PNG header";
    return std::nullopt;
  }
  static constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Bytes 8 to 11 are the chunk's length; its type follows at 12, the width at 16 and the height
  // at 20.
  if (std::memcmp(head.data(), Signature, 8) != 0 || std::memcmp(head.data() + 12, "IHDR", 4) != 0) {
    why = "not a PNG";
    return std::nullopt;
  }
  const std::uint32_t w = BigEndian(head.data() + 16);
  const std::uint32_t h = BigEndian(head.data() + 20);
  if (w == 0 || h == 0 || w > LargestEdge || h > LargestEdge) {
    why = "image size " + std::to_string(w) + " x " + std::to_string(h) + " out of range";
    return std::nullopt;
  }
  return Size{static_cast<int>(w), static_cast<int>(h)};
}

// Takes over its argument: the result is that same surface or a converted one, with the original
// freed even when the conversion fails. Callers must go on with the result alone.
SDL_Surface* ToRgba(SDL_Surface* surface) {
  if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  return converted;
}

// The decoded pixels of `file`, which must match the size its header gave; transparent pixels when they
// cannot be had, so that a damaged body shows nothing rather than stopping the game.
SDL_Surface* DecodePng(const std::filesystem::path& file, int width, int height) {
  SDL_Surface* surface = ToRgba(IMG_Load(file.string().c_str()));
  // Width and height are fixed at construction and PixelArgb checks against them, so a surface of
  // another size must not get through.
  if (surface && (surface->w != width || surface->h != height)) {
    Log::Error("[Render] image " + file.string() + " changed size since its header was read");
    SDL_FreeSurface(surface);
    surface = nullptr;
  } else if (!surface) {
    Log::Error("[Render] cannot decode image " + file.string() + ": " + IMG_GetError());
  }
  if (surface) return surface;
  SDL_Surface* blank = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (blank) SDL_FillRect(blank, nullptr, 0);
  return blank;
}

}  // namespace

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
  surface = ToRgba(surface);
  if (!surface) return nullptr;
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

std::shared_ptr<Texture> Texture::Load(std::string_view resourcePath, Decode when) {
  // Weak pointers let a texture go with its last holder; a later Load then reads the file again.
  // The map has no lock, so two threads must not call Load at once.
  static std::map<std::string, std::weak_ptr<Texture>> loaded;
  const std::string key = AsciiLower(resourcePath);
  std::shared_ptr<Texture> texture = loaded[key].lock();
  if (!texture) {
    const auto file = Resources::Resolve(resourcePath, {".png"});
    if (!file) return nullptr;
    std::string why;
    const auto size = ReadPngSize(*file, why);
    if (!size) {
      Log::Error("[Render] cannot read image " + file->string() + ": " + why);
      return nullptr;
    }
    texture = std::make_shared<Texture>(*file, size->width, size->height);
    loaded[key] = texture;
  }
  // Also reached for a texture that was already loaded, so one first loaded with OnFirstUse is
  // queued by a later Soon.
  if (when == Decode::Soon) TextureDecoder::Queue(texture);
  return texture;
}

Texture::Texture(SDL_Surface* rgbaSurface)
    : surface(rgbaSurface), decoded(true), width(rgbaSurface->w), height(rgbaSurface->h), id(nextId++) {}

Texture::Texture(std::filesystem::path png, int width, int height)
    : surface(nullptr), decoded(false), png(std::move(png)), width(width), height(height), id(nextId++) {}

Texture::~Texture() { FreePixels(); }

std::size_t Texture::FileBytes() const {
  return png.empty() || !surface ? 0 : static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h);
}

void Texture::FreePixels() const {
  // FileBytes looks at the surface, so the total is lowered before the surface is freed.
  decodedFileBytes.fetch_sub(FileBytes(), std::memory_order_relaxed);
  SDL_FreeSurface(surface);
  surface = nullptr;
}

void Texture::DecodeNow() const { DecodePixels(true); }

void Texture::DecodeAhead() const { DecodePixels(false); }

void Texture::DecodePixels(bool evenIfReleased) const {
  const auto done = [&] { return IsDecoded() || (!evenIfReleased && IsReleased()); };
  if (done()) return;
  std::lock_guard lock(decodeMutex);
  if (done()) return;
  surface = DecodePng(png, width, height);
  decodedFileBytes.fetch_add(FileBytes(), std::memory_order_relaxed);
  released.store(false, std::memory_order_release);
  // Stored last: a thread that sees decoded set also sees the surface. A failed decode sets it
  // too, so the file is not tried again until the pixels are released.
  decoded.store(true, std::memory_order_release);
}

bool Texture::ReleasePixels() const {
  if (png.empty()) return false;
  std::lock_guard lock(decodeMutex);
  // Nothing to free, and released keeps its value, so a first decode still queued can go ahead.
  if (!decoded.load(std::memory_order_relaxed)) return true;
  FreePixels();
  // Set before decoded is cleared, so that DecodeAhead, seeing the pixels gone, also sees the
  // release and does not decode them again.
  released.store(true, std::memory_order_release);
  decoded.store(false, std::memory_order_release);
  return true;
}

SDL_Surface* Texture::Surface() const {
  // Just the first call queues the next page: in a chain of three, using the first queues the
  // second, and the third waits until the second is used. A release does not reset this.
  if (!used.exchange(true, std::memory_order_relaxed)) {
    if (auto next = warmNext.lock()) TextureDecoder::Queue(next);
  }
  DecodeNow();
  return surface;
}

void Texture::WarmOnFirstUse(std::weak_ptr<Texture> next) { warmNext = std::move(next); }

std::uint32_t Texture::PixelArgb(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const SDL_Surface* pixels = Surface();
  if (!pixels) return 0;
  const auto* p = static_cast<const std::uint8_t*>(pixels->pixels) + y * pixels->pitch + x * 4;
  // Puts alpha first: the bytes 10 20 30 FF (hex) in memory give 0xFF102030.
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

}  // namespace engine
