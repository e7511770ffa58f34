#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

struct SDL_Texture;

namespace engine {

// Renderer textures made from others (scaled, tinted or rotated copies), keyed by what they were made
// from, least recently used dropped first once their bytes pass the budget. Owns the textures.
class TextureCache {
 public:
  struct Entry {
    std::string key;
    SDL_Texture* texture = nullptr;  // null until stored
    std::int64_t lastFrame = 0;
    int frames = 0;  // frames in which the entry was asked for
    std::size_t bytes = 0;
    // The lifetime of the texture it was made from (none for a copy made from nothing but a colour): a copy
    // of a texture that is gone can never be asked for again.
    std::weak_ptr<const void> source;
    bool hasSource = false;
    std::uint64_t sourceId = 0;  // the id of the texture it was made from; 0 for none
  };

  explicit TextureCache(std::size_t budgetBytes);
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  // The entry for `key` (new and empty when unknown), now the most recent; counts the frame.
  Entry& Touch(const std::string& key, std::int64_t frame);
  // Gives `entry` (the one just touched) its texture, made from the texture `sourceId` whose lifetime is `source`
  // (empty and 0: from a colour), then drops the oldest others while over budget.
  void Store(Entry& entry, SDL_Texture* texture, std::size_t bytes, std::weak_ptr<const void> source = {},
             std::uint64_t sourceId = 0);
  // Drops entries not touched after `frame`, and those whose source is gone.
  void DropUnusedSince(std::int64_t frame);
  // Drops every copy made from the texture `sourceId`.
  void DropMadeFrom(std::uint64_t sourceId);
  // Bytes held in copies made from the texture `sourceId`.
  std::size_t BytesFrom(std::uint64_t sourceId) const;

  // Asked for in more than one frame: a steady size or tint, not a step of an animation.
  static bool Steady(const Entry& entry) { return entry.frames >= 2; }

  std::size_t Bytes() const { return bytes; }
  std::size_t Budget() const { return budget; }
  bool Contains(const std::string& key) const { return index.count(key) != 0; }

 private:
  void DropOldest();
  std::list<Entry>::iterator Erase(std::list<Entry>::iterator it);
  // Adds an entry's bytes to the totals, or takes them off.
  void Count(const Entry& entry, bool add);

  std::size_t budget;  // bytes
  std::size_t bytes = 0;
  std::list<Entry> entries;  // most recent first
  std::unordered_map<std::string, std::list<Entry>::iterator> index;
  std::unordered_map<std::uint64_t, std::size_t> bytesFrom;  // source texture id -> bytes of its copies
};

}  // namespace engine
