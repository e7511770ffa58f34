/*
 * Breaks a string into lines and draws them as one textured quad. Populate takes the lines that
 * suit the rectangle from LinesFor, has them rendered at pixel size and places the result by the
 * alignment. MainTexture returns what the last Populate rendered, so it is null before the first
 * one. Measuring goes through AllLines, which works in canvas units and keeps the latest layout.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Fonts.h"
#include "engine/render/TextRasterizer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MeshBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Both helpers rely on the enumerator order, three columns to a row: LowerCenter is 7, so column 1
// and row 2.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

}  // namespace

const std::string& Text::FontFile() {
  // Resolved again only when the font name differs from the one the stored result belongs to.
  if (resolvedFont.empty() || resolvedFontFor != font) {
    resolvedFontFor = font;
    resolvedFont = Fonts::Resolve(font);
  }
  return resolvedFont;
}

float Text::LineHeight() { return static_cast<float>(TextRasterizer::LineSkip(FontFile(), fontSize)); }

float Text::LineAdvance() { return LineHeight() * lineSpacing; }

float Text::BlockHeight(size_t lineCount) {
  if (lineCount == 0) return 0;
  // Spacing counts between lines only: three lines of height 20 with spacing 1.5 take 2 * 30 + 20
  // = 80.
  return static_cast<float>(lineCount - 1) * LineAdvance() + LineHeight();
}

const std::vector<TextLine>& Text::AllLines(float wrapWidth) {
  const std::string& file = FontFile();
  // Holds everything the layout depends on. Only one layout is kept, so asking for another width
  // replaces it and changes the lines behind a reference returned earlier.
  std::string key = file + '\x1f' + std::to_string(fontSize) + '\x1f' + std::to_string(wrapWidth) + '\x1f' + text;
  if (key != layoutKey) {
    const int size = fontSize;
    layoutLines = TextLayout::Break(
        text, [&](std::string_view piece) { return static_cast<float>(TextRasterizer::MeasureLine(file, size, std::string(piece))); },
        wrapWidth);
    layoutKey = std::move(key);
  }
  return layoutLines;
}

float Text::PreferredWidth() {
  float widest = 0;
  for (const auto& line : AllLines(0)) widest = std::max(widest, line.width);
  return widest;
}

float Text::PreferredHeight() {
  RectTransform* rect = rectTransform();
  const float wrap = horizontalOverflow == HorizontalWrapMode::Wrap && rect ? rect->GetRect().width : 0;
  // A rect without width is measured unwrapped here, unlike in LinesFor.
  return BlockHeight(AllLines(std::max(wrap, 0.0f) > 0 ? wrap : 0).size());
}

std::vector<TextLine> Text::LinesFor(Vec2 extents) {
  const float wrap = horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(extents.x, 0.0f) : 0;
  // A wrapping text in a rect of no width still gets one character a line.
  std::vector<TextLine> lines = AllLines(horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(wrap, 1e-3f) : 0);
  if (verticalOverflow == VerticalWrapMode::Truncate) {
    // With lines of 20 and a height of 50, two fit (40) and a third (60) does not. The 0.01 of
    // slack keeps rounding from dropping a line that fits exactly.
    size_t fit = 0;
    while (fit < lines.size() && BlockHeight(fit + 1) <= extents.y + 0.01f) ++fit;
    lines.resize(fit);
  }
  return lines;
}

std::vector<TextLine> Text::Lines() {
  RectTransform* rect = rectTransform();
  return rect ? LinesFor(rect->GetRect().Size()) : std::vector<TextLine>{};
}

std::shared_ptr<Texture> Text::MainTexture() { return drawnTexture; }

void Text::Populate(MeshBuilder& mesh) {
  // Cleared first, so the early returns below do not leave the previous text's texture in place.
  drawnTexture = nullptr;
  RectTransform* rect = rectTransform();
  if (!rect || text.empty()) return;
  const Rect box = rect->GetRect();
  const auto lines = LinesFor(box.Size());
  if (lines.empty()) return;
  // Rendered at the canvas's pixel size; the object's own scale (animations) stretches the result rather
  // than rendering again every frame.
  const float scale = std::max(mesh.GetCanvas().ScaleFactor(), 0.01f);
  TextRenderRequest request;
  request.fontFile = FontFile();
  request.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
  request.lineAdvance = static_cast<int>(std::lround(LineAdvance() * scale));
  request.align = Column(alignment) == 0 ? LineAlign::Left : Column(alignment) == 1 ? LineAlign::Center : LineAlign::Right;
  // The breaks were measured at the unscaled font size, so the canvas scale does not move words
  // between lines.
  for (const auto& line : lines) {
    request.lines.push_back(text.substr(static_cast<size_t>(line.startByte),
                                        static_cast<size_t>(line.endByte - line.startByte)));
  }
  drawnTexture = TextRasterizer::Render(request);
  if (!drawnTexture) return;
  // Back from pixels to canvas units: 300 pixels at scale 1.5 are 200 units.
  const float w = static_cast<float>(drawnTexture->Width()) / scale;
  const float h = static_cast<float>(drawnTexture->Height()) / scale;
  const float x = Column(alignment) == 0 ? box.XMin() : Column(alignment) == 1 ? box.Center().x - w / 2 : box.XMax() - w;
  // The y axis points up, so the upper row starts at YMax and text that is too tall runs out
  // below.
  const float top = Row(alignment) == 0 ? box.YMax() : Row(alignment) == 1 ? box.Center().y + h / 2 : box.YMin() + h;
  // Texture v runs from the top, so the local min corner (bottom) samples v = 1.
  mesh.AddQuad({x, top - h, w, h}, {0, 1}, {1, 0}, GetColor());
}

}  // namespace engine
