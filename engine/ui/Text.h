#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneRevision.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A text in one font, size and colour, laid out in the rectangle: wrapped at its width (or overflowing),
// cut to the lines that fit its height (or overflowing), each line aligned. Sizes are in canvas units; the
// text is rendered at the pixel size it is shown at, once per distinct content (see TextRasterizer).
// Markup is never interpreted: richText is kept for templates but the text is always shown as written.
class Text : public Graphic {
 public:
  const std::string& GetText() const { return text; }
  void SetText(std::string value) { SceneRevision::Assign(text, std::move(value)); }
  // A fontconfig pattern or a font file; empty is the default font.
  const std::string& Font() const { return font; }
  void SetFont(std::string value) { SceneRevision::Assign(font, std::move(value)); }
  int FontSize() const { return fontSize; }
  void SetFontSize(int value) { SceneRevision::Assign(fontSize, value < 1 ? 1 : value); }
  TextAnchor Alignment() const { return alignment; }
  void SetAlignment(TextAnchor value) { SceneRevision::Assign(alignment, value); }
  float LineSpacing() const { return lineSpacing; }
  void SetLineSpacing(float value) { SceneRevision::Assign(lineSpacing, value); }
  HorizontalWrapMode HorizontalOverflow() const { return horizontalOverflow; }
  void SetHorizontalOverflow(HorizontalWrapMode value) { SceneRevision::Assign(horizontalOverflow, value); }
  VerticalWrapMode VerticalOverflow() const { return verticalOverflow; }
  void SetVerticalOverflow(VerticalWrapMode value) { SceneRevision::Assign(verticalOverflow, value); }
  bool RichText() const { return richText; }
  void SetRichText(bool value) { richText = value; }

  // Width of the widest line without wrapping; height of all lines wrapped at the rect's width.
  float PreferredWidth();
  float PreferredHeight();
  // The lines generated for the current rect (after wrapping and truncation), with the UTF-16 index of
  // each line's first character.
  std::vector<TextLine> Lines();
  std::vector<TextLine> LinesFor(Vec2 extents);
  // Distance between line tops and the height of one line, canvas units.
  float LineAdvance();
  float LineHeight();

  std::shared_ptr<Texture> MainTexture() override;
  void Populate(MeshBuilder& mesh) override;

 private:
  const std::string& FontFile();
  const std::vector<TextLine>& AllLines(float wrapWidth);
  float BlockHeight(size_t lineCount);

  std::string text;
  std::string font;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool richText = false;

  // Last layout, reused while nothing it depends on changed.
  std::string layoutKey;
  std::vector<TextLine> layoutLines;
  std::string resolvedFontFor;
  std::string resolvedFont;
  std::shared_ptr<Texture> drawnTexture;  // of the last Populate
};

}  // namespace engine
