#include "engine/platform/Files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

std::optional<std::string> Files::Read(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (in) {
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.bad()) return bytes;
  }
  if (error != nullptr) *error = std::strerror(errno);
  return std::nullopt;
}

}  // namespace engine
