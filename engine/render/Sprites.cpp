/*
 * Loads sprite sheets from an image and its JSON index, and looks up single sprites in them by
 * path. A request goes through LoadAll, which answers from a process-wide cache or reads the sheet
 * as one image or as a list of pages. The reading helpers throw on malformed data; ReadSheet
 * catches that, logs it and returns an empty sheet, so a sheet loads whole or not at all. Load and
 * WarmTemplateArt are built on LoadAll and so fill the same cache.
 */
#include "engine/render/Sprites.h"

#include <cctype>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/AsciiLower.h"
#include "engine/platform/Resources.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;
using Sheet = std::vector<std::shared_ptr<Sprite>>;

// Keyed by the lower-cased path, so spellings that differ only in case share one sheet.
std::map<std::string, Sheet>& Cache() {
  static std::map<std::string, Sheet> cache;
  return cache;
}

float Number(const Json& v, const char* what) {
  if (!v.is_number()) throw std::runtime_error(std::string(what) + " is not a number");
  return v.get<float>();
}

// The exact count is enforced here, which lets callers index the result without checking its size.
std::vector<float> Numbers(const Json& entry, const char* key, size_t count) {
  const Json& v = entry.at(key);
  if (!v.is_array() || v.size() != count) {
    throw std::runtime_error(std::string(key) + " needs " + std::to_string(count) + " numbers");
  }
  std::vector<float> out;
  for (const auto& n : v) out.push_back(Number(n, key));
  return out;
}

std::shared_ptr<Sprite> ReadEntry(const Json& entry, const std::shared_ptr<Texture>& texture, float sheetPpu) {
  if (!entry.is_object()) throw std::runtime_error("a sprite entry is not an object");
  if (!entry.contains("name") || !entry["name"].is_string()) throw std::runtime_error("a sprite has no name");
  const std::string name = entry["name"].get<std::string>();
  if (!entry.contains("rect")) throw std::runtime_error(name + ": no rect");
  const auto r = Numbers(entry, "rect", 4);
  // Sprite::Create would silently clip such a rect, so it is refused first. Touching the edge is
  // allowed: in a 100-wide image x 90 with width 10 passes, width 20 does not.
  if (r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0 || r[0] + r[2] > static_cast<float>(texture->Width()) ||
      r[1] + r[3] > static_cast<float>(texture->Height())) {
    throw std::runtime_error(name + ": rect outside the image");
  }
  Vec2 pivot{0.5f, 0.5f};
  if (entry.contains("pivot")) {
    const auto p = Numbers(entry, "pivot", 2);
    pivot = {p[0], p[1]};
  }
  SpriteBorder border;
  if (entry.contains("border")) {
    const auto b = Numbers(entry, "border", 4);
    // The index lists the border as left, bottom, right, top, the field order of SpriteBorder;
    // reordering those fields would change what the files mean.
    border = {b[0], b[1], b[2], b[3]};
  }
  const float ppu = entry.contains("pixelsPerUnit") ? Number(entry["pixelsPerUnit"], "pixelsPerUnit") : sheetPpu;
  // Checked here because Sprite::Create replaces a non-positive value with 100 instead of failing.
  if (ppu <= 0) throw std::runtime_error(name + ": pixelsPerUnit must be positive");
  return Sprite::Create(texture, {r[0], r[1], r[2], r[3]}, pivot, ppu, border, name);
}

std::string Stem(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Keeps the trailing slash so a page name can be appended directly: "ui/Icons" gives "ui/", and a
// path without a slash gives an empty string.
std::string Folder(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

Sheet ReadSprites(const Json& index, const std::shared_ptr<Texture>& texture) {
  if (!index.is_object() || !index.contains("sprites") || !index["sprites"].is_array()) {
    throw std::runtime_error("the index has no sprite list");
  }
  const float sheetPpu = index.contains("pixelsPerUnit") ? Number(index["pixelsPerUnit"], "pixelsPerUnit") : 100.0f;
  Sheet sheet;
  for (const auto& entry : index["sprites"]) sheet.push_back(ReadEntry(entry, texture, sheetPpu));
  return sheet;
}

// One image with its index (or none: one sprite covering the image). Empty when the image is missing.
Sheet ReadImageSheet(std::string_view path, Texture::Decode when) {
  auto texture = Texture::Load(path, when);
  if (!texture) return {};
  const auto index = Resources::LoadJson(path);
  if (!index) {
    // Named after the last part of the path, so Load finds it by name like a sprite from an index.
    return {Sprite::Create(texture, {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())},
                           {0.5f, 0.5f}, 100, {}, Stem(path))};
  }
  return ReadSprites(*index, texture);
}

// A sheet split over several images, each with its own index, named beside it: {"pages": ["Name_1", ...]}.
// The first page is decoded soon; each later one when the page before it is first drawn, so only the
// pages in play take memory and decoding time, and the next one is ready before it is reached.
Sheet ReadPagedSheet(std::string_view path, const Json& pages) {
  if (!pages.is_array() || pages.empty()) throw std::runtime_error("pages is not a list of images");
  Sheet sheet;
  std::shared_ptr<Texture> previous;
  for (const auto& page : pages) {
    if (!page.is_string()) throw std::runtime_error("a page is not an image path");
    const std::string pagePath = Folder(path) + page.get<std::string>();
    const Sheet part = ReadImageSheet(pagePath, previous ? Texture::Decode::OnFirstUse : Texture::Decode::Soon);
    // One bad page refuses the whole sheet, so the sprites of later pages never move to other
    // positions in the list. It also guarantees that front() below has a sprite.
    if (part.empty()) throw std::runtime_error("page " + pagePath + " is missing or empty");
    const auto& texture = part.front()->GetTexture();
    if (previous) previous->WarmOnFirstUse(texture);
    previous = texture;
    sheet.insert(sheet.end(), part.begin(), part.end());
  }
  return sheet;
}

Sheet ReadSheet(std::string_view path) {
  try {
    // An image at the path itself wins; a list of pages is looked for only when there is none.
    // Neither being there is not an error and gives an empty sheet without a log line.
    if (!Resources::Resolve(path, {".png"})) {
      const auto index = Resources::LoadJson(path);
      if (!index || !index->is_object() || !index->contains("pages")) return {};
      return ReadPagedSheet(path, (*index)["pages"]);
    }
    return ReadImageSheet(path, Texture::Decode::Soon);
  } catch (const std::exception& e) {
    Log::Error("[Render] sprite sheet " + std::string(path) + " refused: " + e.what());
    return {};
  }
}

// Gathers the string under each "sprite" key at any depth, in document order and with repeats. A
// "sprite" whose value is not a string is searched like any other node.
void CollectSpritePaths(const Json& node, std::vector<std::string>& out) {
  if (node.is_array()) {
    for (const auto& item : node) CollectSpritePaths(item, out);
  } else if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      if (key == "sprite" && value.is_string()) {
        out.push_back(value.get<std::string>());
      } else {
        CollectSpritePaths(value, out);
      }
    }
  }
}

}  // namespace

std::vector<std::shared_ptr<Sprite>> Sprites::LoadAll(std::string_view path) {
  const std::string key = AsciiLower(path);
  auto found = Cache().find(key);
  if (found != Cache().end()) return found->second;
  Sheet sheet = ReadSheet(path);
  // Only successful loads are kept, so a sheet added later (tools, tests) is found on the next call.
  if (!sheet.empty()) Cache()[key] = sheet;
  return sheet;
}

// The path is tried as a sheet first, then as a sprite within one: for "ui/Icons/Star" without a
// sheet of its own, "ui/Icons" is loaded and searched for "star", ignoring case.
std::shared_ptr<Sprite> Sprites::Load(std::string_view path) {
  const auto sheet = LoadAll(path);
  if (!sheet.empty()) {
    const std::string stem = AsciiLower(Stem(path));
    for (const auto& sprite : sheet) {
      if (AsciiLower(sprite->Name()) == stem) return sprite;
    }
    // No sprite bears the sheet's name, so the first one stands for it.
    return sheet.front();
  }
  const auto slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return nullptr;
  const std::string name = AsciiLower(path.substr(slash + 1));
  for (const auto& sprite : LoadAll(path.substr(0, slash))) {
    if (AsciiLower(sprite->Name()) == name) return sprite;
  }
  return nullptr;
}

// Loading is enough to warm the art, since the sheets stay in the cache. The result counts
// references that resolved, so a sprite named twice counts twice.
int Sprites::WarmTemplateArt(std::string_view templatePath) {
  // A missing template is reported where it is built; warming it only finds nothing.
  const auto tree = Resources::LoadJson(templatePath);
  if (!tree) return 0;
  std::vector<std::string> paths;
  CollectSpritePaths(*tree, paths);
  int found = 0;
  for (const auto& path : paths) found += Load(path) ? 1 : 0;
  return found;
}

// Sprites still held elsewhere stay valid through their shared pointers; a later load makes new
// ones.
void Sprites::ClearCache() { Cache().clear(); }

}  // namespace engine
