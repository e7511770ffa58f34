#pragma once
#include <string>
#include <string_view>

namespace engine {

// Resource paths and names compare without regard to ASCII letter case. Only A to Z are folded, whatever the
// locale: resource names are plain ASCII in practice, and folding UTF-8 would need tables the engine does not
// otherwise use.
inline std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace engine
