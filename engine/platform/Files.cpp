#include "engine/platform/Files.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace engine {

std::optional<std::string> Files::Read(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (in) {
    // In blocks: a character at a time took 4 ms for the start music's 0.9 MB.
    std::string bytes;
    std::array<char, 64 * 1024> block;
    while (in.read(block.data(), block.size()) || in.gcount() > 0) bytes.append(block.data(), in.gcount());
    if (!in.bad()) return bytes;
  }
  if (error != nullptr) *error = std::strerror(errno);
  return std::nullopt;
}

}  // namespace engine
