#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

enum class LineAlign { Left, Center, Right };

// What a text looks like in pixels: the lines as laid out, the font file and pixel size, alignment of each
// line inside the block, and the distance between line tops.
struct TextRenderRequest {
  std::string fontFile;
  int pixelSize = 14;
  std::vector<std::string> lines;
  LineAlign align = LineAlign::Left;
  int lineAdvance = 0;  // pixels from one line's top to the next; <= 0: the font's line skip

  friend bool operator==(const TextRenderRequest&, const TextRenderRequest&) = default;
};

// Renders text blocks in white (colour and fade are applied as a tint when drawing, so they never cause a
// new rendering) and keeps the results in a bounded least-recently-used cache, so an unchanged text is
// rendered once. Characters the font lacks are drawn and measured with a fallback font (see FontFallback).
class TextRasterizer {
 public:
  // Null for a request without visible text or with a font that cannot be opened.
  static std::shared_ptr<Texture> Render(const TextRenderRequest& request);
  // Line width in pixels at that size.
  static int MeasureLine(const std::string& fontFile, int pixelSize, const std::string& line);
  static int LineSkip(const std::string& fontFile, int pixelSize);

  static constexpr std::size_t DefaultEntries = 512;
  static constexpr std::size_t DefaultBytes = 8u << 20;
  static void SetCapacity(std::size_t entries, std::size_t bytes);
  static std::size_t CachedCount();
  static std::size_t CachedBytes();
  // Renderings made so far (cache misses).
  static long long RenderCount();
  static void Clear();
};

}  // namespace engine
