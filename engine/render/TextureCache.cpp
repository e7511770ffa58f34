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
    entries.push_front({key, nullptr, frame, 1, 0, {}, false});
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

void TextureCache::Store(Entry& entry, SDL_Texture* texture, std::size_t size, std::weak_ptr<const void> source) {
  entry.hasSource = !source.expired();
  entry.source = std::move(source);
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
  for (auto it = entries.begin(); it != entries.end();) {
    if (!it->hasSource || !it->source.expired()) {
      ++it;
      continue;
    }
    bytes -= it->bytes;
    SDL_DestroyTexture(it->texture);
    index.erase(it->key);
    it = entries.erase(it);
  }
}

void TextureCache::DropOldest() {
  bytes -= entries.back().bytes;
  SDL_DestroyTexture(entries.back().texture);
  index.erase(entries.back().key);
  entries.pop_back();
}

}  // namespace engine
