#pragma once
#include <string>
#include <string_view>

namespace Brambly::Sdk {

// The host's log lines: one prefix, one level filter, and the short digest under which identifiers
// (accounts, purchases, transactions) are written instead of their plain text.
class VeltoSdkLog {
 public:
  static constexpr const char* Prefix = "[VeltoSDK Host] ";
  // 0 errors only, 1 adds warnings, 2 adds info lines, 3 adds verbose lines.
  static constexpr int Level = 2;

  static void Verbose(std::string_view message);
  static void Info(std::string_view message);
  static void Warn(std::string_view message);
  static void Error(std::string_view message);

  // "none" for empty text, else the first 4 bytes of the SHA-256 of the UTF-8 bytes as 8 lower-case hex digits.
  static std::string Hash8(std::string_view value);
  // Number of UTF-8 bytes.
  static int Utf8Length(std::string_view value);
};

}  // namespace Brambly::Sdk
