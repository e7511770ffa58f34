/*
 * Finds resource files through an in-memory map from folded relative paths to real ones, then
 * reads them as text, JSON or bytes. SetRoot and Refresh only mark the map stale; the next Resolve
 * scans the folder while holding the lock. The loaders go through LoadFile, which resolves first
 * and reads afterwards. One process-wide Index holds the root and the map, and its mutex guards
 * both.
 */
#include "engine/platform/Resources.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "engine/core/AsciiLower.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace engine {

namespace {

// "\Data\LevelData" and "/Data/LevelData" both name "data/leveldata".
std::string Key(std::string_view path) {
  std::string key = AsciiLower(path);
  std::replace(key.begin(), key.end(), '\\', '/');
  // A path that is empty or only slashes gives npos here, which erases the whole string and leaves
  // an empty key.
  key.erase(0, key.find_first_not_of('/'));
  return key;
}

struct Index {
  std::mutex mutex;
  std::filesystem::path root;
  bool built = false;
  std::unordered_map<std::string, std::filesystem::path>
      files;  // folded relative path with extension -> file

  void Build() {
    files.clear();
    // Set before the scan, so a folder that cannot be listed is not scanned again on each lookup;
    // whatever was found before the error stays usable until SetRoot or Refresh.
    built = true;
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator
             it(root, std::filesystem::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
      if (it->is_regular_file(error)) found.push_back(it->path());
    }
    if (error) Log::Warning("Resources: cannot list " + root.string() + ": " + error.message());
    // Sorted, so the same one of two names differing only in case wins on every run.
    std::sort(found.begin(), found.end());
    for (const auto& file : found) {
      const std::string relative = file.lexically_relative(root).generic_string();
      // emplace keeps the entry already there: "Data/A.json" sorts before "Data/a.json", both fold
      // to "data/a.json", and the first one stays.
      if (!files.emplace(Key(relative), file).second)
        Log::Warning("Resources: " + relative + " differs only in letter case from " +
                     files[Key(relative)].lexically_relative(root).generic_string() + "; it is ignored");
    }
  }
};

Index& TheIndex() {
  static Index index;
  return index;
}

std::optional<std::string> LoadFile(std::string_view path, const std::vector<std::string>& extensions) {
  // Resolve has released the index lock when it returns, so a slow read does not hold up other
  // lookups. An unknown path gives nullopt without a log line; a file that is indexed but cannot
  // be read is logged.
  const auto file = Resources::Resolve(path, extensions);
  if (!file) return std::nullopt;
  std::string error;
  auto bytes = Files::Read(*file, &error);
  if (!bytes) Log::Warning("Resources: cannot read " + file->string() + ": " + error);
  return bytes;
}

}  // namespace

void Resources::SetRoot(const std::filesystem::path& resourcesDir) {
  Index& index = TheIndex();
  std::lock_guard lock(index.mutex);
  index.root = resourcesDir;
  index.built = false;
}

std::filesystem::path Resources::Root() {
  Index& index = TheIndex();
  std::lock_guard lock(index.mutex);
  return index.root;
}

void Resources::Refresh() {
  Index& index = TheIndex();
  std::lock_guard lock(index.mutex);
  index.built = false;
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        const std::vector<std::string>& extensions) {
  Index& index = TheIndex();
  std::lock_guard lock(index.mutex);
  if (!index.built) index.Build();
  const std::string key = Key(path);
  // The caller's order decides between files sharing a stem: "Data/LevelData" with {".json",
  // ".txt"} looks up "data/leveldata.json" first and "data/leveldata.txt" only if that is absent.
  for (const auto& extension : extensions) {
    if (auto it = index.files.find(key + AsciiLower(extension)); it != index.files.end()) return it->second;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  return LoadFile(path, {".txt", ".json", ".bytes", ".csv", ".xml"});
}

std::optional<nlohmann::ordered_json> Resources::LoadJson(std::string_view path) {
  const auto text = LoadFile(path, {".json", ".txt"});
  if (!text) return std::nullopt;
  try {
    // ordered_json keeps object members in the order the file has them.
    return nlohmann::ordered_json::parse(*text);
  } catch (const nlohmann::json::exception& error) {
    Log::Error("Resources: " + std::string(path) + " is not valid JSON: " + error.what());
    return std::nullopt;
  }
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path,
                                                              const std::vector<std::string>& extensions) {
  const auto bytes = LoadFile(path, extensions);
  if (!bytes) return std::nullopt;
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace engine
