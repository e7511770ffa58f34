#pragma once

#include <filesystem>
#include <optional>

namespace engine {

// Finds the assets folder (holding Resources/ and StreamingAssets/) and points Resources and PackagedFiles at it.
class AssetsDirectory {
public:
    // The first folder that exists of: the setting (when given), "assets" next to the executable, the source tree.
    static std::optional<std::filesystem::path> Find(const std::optional<std::filesystem::path>& setting,
                                                     const std::filesystem::path& sourceTree);
    // Sets the roots of Resources and PackagedFiles under assetsDir.
    static void Use(const std::filesystem::path& assetsDir);
    static std::filesystem::path Path();
};

} // namespace engine
