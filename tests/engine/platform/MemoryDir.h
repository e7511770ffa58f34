#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace engine::testing {

// A fresh folder in memory (tmpfs) when the system has one, else under the temp dir; removed with everything
// in it at the end. Tests that reopen and flush a store thousands of times use it so as not to wait for fsyncs.
class MemoryDir {
 public:
  MemoryDir() {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string pattern = (base / "numble-memory-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~MemoryDir() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  MemoryDir(const MemoryDir&) = delete;
  MemoryDir& operator=(const MemoryDir&) = delete;

  const std::filesystem::path& Path() const { return path; }

 private:
  std::filesystem::path path;
};

}  // namespace engine::testing
