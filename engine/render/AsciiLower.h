#pragma once
#include <cctype>
#include <string>
#include <string_view>

namespace engine {

// Resource paths and names compare without regard to ASCII letter case.
inline std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace engine
