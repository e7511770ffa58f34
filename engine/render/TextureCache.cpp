#include "engine/render/TextureCache.h"

#include <SDL2/SDL.h>

namespace engine {

TextureCache::TextureCache(std::size_t budgetBytes) : budget(budgetBytes) {}

TextureCache::~TextureCache() {
  for (auto& e : entries) SDL_DestroyTexture(e.texture);
}

TextureCache::Entry& TextureCache::Touch(const std::string& key, std::int64_t frame) {
  auto found = index.find(key);
  if (found == index.end()) {
    entries.push_front({key, nullptr, frame, 1, 0});
    index[key] = entries.begin();
    return entries.front();
  }
  entries.splice(entries.begin(), entries, found->second);
  Entry& e = entries.front();
  if (e.lastFrame != frame) {
    e.lastFrame = frame;
    ++e.frames;
  }
  return e;
}

void TextureCache::Store(Entry& entry, SDL_Texture* texture, std::size_t size) {
  SDL_DestroyTexture(entry.texture);
  bytes -= entry.bytes;
  entry.texture = texture;
  entry.bytes = texture ? size : 0;
  bytes += entry.bytes;
  // The entry just touched is the front one and stays, even alone over budget: it is being drawn.
  while (bytes > budget && entries.size() > 1 && &entries.back() != &entry) DropOldest();
}

void TextureCache::DropUnusedSince(std::int64_t frame) {
  while (!entries.empty() && entries.back().lastFrame < frame) DropOldest();
}

void TextureCache::DropOldest() {
  bytes -= entries.back().bytes;
  SDL_DestroyTexture(entries.back().texture);
  index.erase(entries.back().key);
  entries.pop_back();
}

}  // namespace engine
