#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

// UTF-8 as text layout and font choice read it: character by character, never failing.
class Utf8 {
 public:
  struct Char {
    int start = 0;           // byte index of its first byte
    int end = 0;             // one past its last byte
    std::uint32_t code = 0;  // U+FFFD for a malformed byte
  };
  // The character at byte `i` of `s`; a malformed byte stands alone as U+FFFD, as SDL_ttf draws it.
  static Char DecodeAt(std::string_view s, int i);
};

}  // namespace engine
