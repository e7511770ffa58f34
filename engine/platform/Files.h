#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Whole-file reads shared by the platform services.
class Files {
 public:
  // The file's bytes, or nullopt with the reason in error (when given).
  static std::optional<std::string> Read(const std::filesystem::path& file, std::string* error = nullptr);
};

}  // namespace engine
