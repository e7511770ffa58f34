#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/platform/Sha256.h"
#include "tests/engine/platform/TempDir.h"

namespace engine::testing {

// A folder of database files for storage tests: what is in it, byte for byte, and ways to damage a file the
// way a disk or a crash does (its header, one page, its end).
class DatabaseFiles : public TempDir {
 public:
  // Every file in the folder by name, with its size and the digest of its bytes (short enough to print).
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Path())) {
      if (!entry.is_regular_file()) continue;
      const std::string bytes = Read(entry.path());
      files[entry.path().filename().string()] = std::to_string(bytes.size()) + " bytes, " + Sha256::Hex(bytes).substr(0, 16);
    }
    return files;
  }

  // The one database kept aside under a name starting with `prefix` (its journal files aside); empty when
  // there is none or more than one.
  std::string OnlyNameStartingWith(std::string_view prefix) const {
    std::string found;
    for (const auto& [name, bytes] : Snapshot()) {
      if (!name.starts_with(prefix) || name.ends_with("-wal") || name.ends_with("-shm")) continue;
      if (!found.empty()) return "";
      found = name;
    }
    return found;
  }

  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::uintmax_t Size(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
  }
  static void Write(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static void Overwrite(const std::filesystem::path& file, std::uintmax_t offset, std::string_view bytes) {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static void Truncate(const std::filesystem::path& file, std::uintmax_t size) { std::filesystem::resize_file(file, size); }

  // The page a table or index starts at, read from a closed, sound file.
  static int RootPage(const std::filesystem::path& file, const std::string& name) {
    return static_cast<int>(QueryInt(file, "SELECT rootpage FROM sqlite_schema WHERE name = '" + name + "'"));
  }
  // A leaf page in the middle of a table that spans several: the middle child of its root.
  static int MiddleLeaf(const std::filesystem::path& file, const std::string& table) {
    const std::uintmax_t pageSize = PageSize(file);
    const std::string bytes = Read(file);
    const std::uintmax_t root = static_cast<std::uintmax_t>(RootPage(file, table)) - 1;
    const std::size_t header = root * pageSize + (root == 0 ? 100 : 0);
    if (static_cast<unsigned char>(bytes.at(header)) != 0x05) throw std::logic_error(table + " fits on one page");
    const int cells = Byte(bytes, header + 3) << 8 | Byte(bytes, header + 4);
    const std::size_t pointer = header + 12 + 2 * static_cast<std::size_t>(cells / 2);
    const std::size_t cell = root * pageSize + static_cast<std::size_t>(Byte(bytes, pointer) << 8 | Byte(bytes, pointer + 1));
    return Byte(bytes, cell) << 24 | Byte(bytes, cell + 1) << 16 | Byte(bytes, cell + 2) << 8 | Byte(bytes, cell + 3);
  }
  // Overwrites a whole page (numbered from 1) with a pattern no page has.
  static void DamagePage(const std::filesystem::path& file, int page) {
    const std::uintmax_t pageSize = PageSize(file);
    std::string pattern(pageSize, '\0');
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>(0xA5 ^ (i * 31));
    Overwrite(file, static_cast<std::uintmax_t>(page - 1) * pageSize, pattern);
  }

 private:
  static int Byte(const std::string& bytes, std::size_t at) { return static_cast<unsigned char>(bytes.at(at)); }
  static std::uintmax_t PageSize(const std::filesystem::path& file) {
    return static_cast<std::uintmax_t>(QueryInt(file, "PRAGMA page_size"));
  }
  static std::int64_t QueryInt(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::int64_t value = 0;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
      value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (value == 0) throw std::logic_error("no answer to " + sql);
    return value;
  }
};

}  // namespace engine::testing
