#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Read-only app resources under assets/Resources, found by path without extension and without regard to
// letter case ("Data/LevelData" finds Data/leveldata.json). A missing resource is nullopt, never an error
// thrown. The case-insensitive index of the folder is built on first use and kept until SetRoot or Refresh.
class Resources {
 public:
  static void SetRoot(const std::filesystem::path& resourcesDir);
  static std::filesystem::path Root();
  // Rebuilds the index on next use (after files were added under the root).
  static void Refresh();

  // Text resources: .txt, .json, .bytes, .csv, .xml, tried in that order.
  static std::optional<std::string> LoadText(std::string_view path);
  // .json then .txt; invalid JSON is nullopt with the parse error in the log.
  static std::optional<nlohmann::ordered_json> LoadJson(std::string_view path);
  static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path,
                                                            const std::vector<std::string>& extensions);
  // The real file for path + the first extension that exists ("" matches a path given with its extension).
  // Extensions are written with their dot (".png").
  static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                      const std::vector<std::string>& extensions);
};

}  // namespace engine
