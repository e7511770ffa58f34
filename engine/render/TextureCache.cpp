/*
 * Keeps renderer textures in a list ordered by last use, with an index by key and byte totals
 * overall and per source texture. A caller gets its entry from Touch and fills it with Store,
 * which then drops entries from the old end while over budget. Dropping goes through Erase, which
 * keeps the list, the index and the totals in step.
 */
#include "engine/render/TextureCache.h"

#include <SDL2/SDL.h>

#include <iterator>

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
  // Counts a frame once: asked for twice in frame 7 and once in frame 8, an entry has frames = 2
  // and is Steady.
  if (e.lastFrame != frame) {
    e.lastFrame = frame;
    ++e.frames;
  }
  return e;
}

void TextureCache::Store(Entry& entry, SDL_Texture* texture, std::size_t size, std::weak_ptr<const void> source,
                         std::uint64_t sourceId) {
  entry.hasSource = !source.expired();
  entry.source = std::move(source);
  SDL_DestroyTexture(entry.texture);
  // Takes off the old bytes under the old source id, so this must come before both are
  // overwritten.
  Count(entry, false);
  entry.texture = texture;
  entry.bytes = texture ? size : 0;
  entry.sourceId = sourceId;
  Count(entry, true);
  // The entry just touched is the front one and stays, even alone over budget: it is being drawn.
  while (bytes > budget && entries.size() > 1 && &entries.back() != &entry) DropOldest();
}

void TextureCache::DropUnusedSince(std::int64_t frame) {
  while (!entries.empty() && entries.back().lastFrame < frame) DropOldest();
  // Entries with an expired source may sit anywhere in the order of use, so this pass walks the
  // whole list.
  for (auto it = entries.begin(); it != entries.end();) {
    it = it->hasSource && it->source.expired() ? Erase(it) : std::next(it);
  }
}

void TextureCache::DropMadeFrom(std::uint64_t sourceId) {
  if (sourceId == 0 || BytesFrom(sourceId) == 0) return;
  for (auto it = entries.begin(); it != entries.end();) it = it->sourceId == sourceId ? Erase(it) : std::next(it);
}

std::size_t TextureCache::BytesFrom(std::uint64_t sourceId) const {
  const auto found = bytesFrom.find(sourceId);
  return found == bytesFrom.end() ? 0 : found->second;
}

void TextureCache::DropOldest() { Erase(std::prev(entries.end())); }

std::list<TextureCache::Entry>::iterator TextureCache::Erase(std::list<Entry>::iterator it) {
  Count(*it, false);
  SDL_DestroyTexture(it->texture);
  // The key lives in the list node, so the index entry goes before the node does.
  index.erase(it->key);
  return entries.erase(it);
}

void TextureCache::Count(const Entry& entry, bool add) {
  if (add) {
    bytes += entry.bytes;
    if (entry.sourceId != 0 && entry.bytes != 0) bytesFrom[entry.sourceId] += entry.bytes;
    return;
  }
  bytes -= entry.bytes;
  if (entry.sourceId == 0 || entry.bytes == 0) return;
  const auto found = bytesFrom.find(entry.sourceId);
  if ((found->second -= entry.bytes) == 0) bytesFrom.erase(found);
}

}  // namespace engine
