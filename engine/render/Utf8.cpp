/*
 * Decodes one UTF-8 character per call, taking the length from its lead byte. Each result ends
 * past its start, so a caller stepping from `end` to `end` moves on even through malformed bytes.
 */
#include "engine/render/Utf8.h"

namespace engine {

Utf8::Char Utf8::DecodeAt(std::string_view s, int i) {
  const auto byte = [&](int k) { return static_cast<unsigned char>(s[static_cast<size_t>(k)]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return {i, i + 1, b0};
  const int length = b0 >= 0xF8 ? 0 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (length == 0 || i + length > static_cast<int>(s.size())) return {i, i + 1, 0xFFFD};
  // Drops the length marker bits: 0xE2 with length 3 is masked by 0x0F and leaves 2.
  std::uint32_t code = b0 & (0x7Fu >> length);
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {i, i + 1, 0xFFFD};
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  return {i, i + length, code};
}

}  // namespace engine
