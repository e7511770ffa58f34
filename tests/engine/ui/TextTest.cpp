/*
 * Checks text layout and the cache of rendered text. MakeText builds a label on a fresh canvas at
 * font size 40, and the layout tests then change its rect, spacing or overflow and read back lines
 * and preferred sizes. Expected sizes are ratios of the text's own LineHeight and PreferredWidth,
 * so they don't depend on exact glyph metrics. The cache tests call TextRasterizer directly; its
 * counter and capacity are static and outlive a single test.
 */
#include <gtest/gtest.h>

#include "engine/render/Fonts.h"
#include "engine/render/TextRasterizer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

class TextTest : public UiFixture {
 protected:
  Text* MakeText(const std::string& content, Vec2 size) {
    GameObject* object = RectTransform::CreateObject("Label", MakeCanvas());
    object->rectTransform()->SetSizeDelta(size);
    auto* text = object->AddComponent<Text>();
    text->SetFontSize(40);
    text->SetText(content);
    return text;
  }
};

TEST_F(TextTest, DefaultFontComesFromFontconfig) {
  EXPECT_NE(Fonts::Resolve("").find("DejaVuSans-Bold"), std::string::npos);
}

TEST_F(TextTest, WrapsInItsRectAndTruncatesToTheLinesThatFit) {
  Text* text = MakeText("alpha beta gamma delta", {0, 0});
  const float lineHeight = text->LineHeight();
  const float oneWord = text->PreferredWidth();  // the whole text on one line
  // At 45% of the full width "alpha beta" still fits but "alpha beta gamma" does not. The starts
  // count the spaces: "alpha " and "beta " take 6 + 5 characters, so "gamma" starts at 11 and
  // "delta" at 17.
  text->rectTransform()->SetSizeDelta({oneWord * 0.45f, lineHeight * 10});

  const auto lines = text->Lines();
  ASSERT_EQ(lines.size(), 3u);  // "alpha beta" / "gamma" / "delta"
  EXPECT_EQ(lines[0].startCharIdx, 0);
  EXPECT_EQ(lines[1].startCharIdx, 11);
  EXPECT_EQ(lines[2].startCharIdx, 17);
  EXPECT_NEAR(text->PreferredHeight(), lineHeight * 3, 1e-3f);

  // Room for two and a half lines shows two, as a line that fits partly is dropped.
  text->rectTransform()->SetSizeDelta({oneWord * 0.45f, lineHeight * 2.5f});
  EXPECT_EQ(text->Lines().size(), 2u);
  text->SetVerticalOverflow(VerticalWrapMode::Overflow);
  EXPECT_EQ(text->Lines().size(), 3u);
  // Without a width limit nothing wraps, so the three lines become one.
  text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  EXPECT_EQ(text->Lines().size(), 1u);
}

TEST_F(TextTest, LineSpacingSpreadsLinesAndPreferredWidthIgnoresTheRect) {
  Text* text = MakeText("a\nb", {10, 1000});
  const float single = text->PreferredHeight();
  text->SetLineSpacing(2);
  // Two lines have one gap between them, so doubling the spacing adds one line height, not two.
  EXPECT_NEAR(text->PreferredHeight(), single + text->LineHeight(), 1e-3f);
  EXPECT_GT(text->PreferredWidth(), 0);
  const float narrow = text->PreferredWidth();
  text->SetText("a b");
  EXPECT_GT(text->PreferredWidth(), narrow);
}

TEST_F(TextTest, AnUnchangedTextIsRenderedOnce) {
  TextRenderRequest request;
  request.fontFile = Fonts::Resolve("");
  request.pixelSize = 31;
  request.lines = {"rendered once", "two lines"};
  // The counter runs for the whole process, so the test compares differences.
  const long long before = TextRasterizer::RenderCount();
  const auto first = TextRasterizer::Render(request);
  const auto again = TextRasterizer::Render(request);
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get(), again.get());
  EXPECT_EQ(TextRasterizer::RenderCount(), before + 1);
  request.lines[1] = "changed";
  // first still holds its result, so a new one cannot reuse that address and the pointer
  // comparison is reliable.
  EXPECT_NE(TextRasterizer::Render(request).get(), first.get());
  EXPECT_EQ(TextRasterizer::RenderCount(), before + 2);
}

TEST_F(TextTest, CacheStaysWithinItsBound) {
  // Three entries is the tight limit here; 64 MiB is far more than ten short lines need.
  TextRasterizer::SetCapacity(3, 64u << 20);
  TextRenderRequest request;
  request.fontFile = Fonts::Resolve("");
  request.pixelSize = 20;
  for (int i = 0; i < 10; ++i) {
    request.lines = {"line " + std::to_string(i)};
    ASSERT_TRUE(TextRasterizer::Render(request));
  }
  EXPECT_EQ(TextRasterizer::CachedCount(), 3u);
  // The capacity is static, so it is put back for the tests that follow.
  TextRasterizer::SetCapacity(TextRasterizer::DefaultEntries, TextRasterizer::DefaultBytes);
}

}  // namespace
}  // namespace engine::testing
