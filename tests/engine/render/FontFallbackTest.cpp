/*
 * Checks how text is drawn and measured when the primary font lacks some of its characters. A line
 * is split into runs, each with the font that draws it; rendering, measuring and wrapping must all
 * agree with that split. The fixture sets the list of fallback files, which is static state like
 * the cache of renderings, so both are reset around each test. Most checks compare pixels or
 * widths with the fallback present and then with a list that names no existing file. Tests are
 * skipped where the font they need is not installed.
 */
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/render/FontFallback.h"
#include "engine/render/Fonts.h"
#include "engine/render/TextRasterizer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

constexpr const char* ChineseFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int Size = 40;

// A run with its text cut out, so a failure shows text instead of byte offsets. Fonts compare by
// pointer, which relies on Fonts::Open giving the same handle for the same file and size.
struct Piece {
  std::string text;
  TTF_Font* font;
  friend bool operator==(const Piece&, const Piece&) = default;
};

class FontFallbackTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    if (!std::filesystem::is_regular_file(ChineseFont)) {
      // The skip leaves SetUp at once and the test body does not run, but TearDown still does, so
      // it must cope with a setup that stopped here.
      GTEST_SKIP() << "fallback font " << ChineseFont << " is not installed (package fonts-wqy-microhei)";
    }
    FontFallback::SetPaths({ChineseFont});
    TextRasterizer::Clear();
  }
  void TearDown() override {
    FontFallback::SetPaths({});
    TextRasterizer::Clear();
    UiFixture::TearDown();
  }

  // Paths to nothing: the primary font has to draw everything.
  void WithoutFallback() { FontFallback::SetPaths({(data.Path() / "absent.ttf").string()}); }

  static std::string Primary() { return Fonts::Resolve(""); }

  static std::shared_ptr<Texture> Render(const std::string& line) {
    TextRenderRequest request;
    request.fontFile = Primary();
    request.pixelSize = Size;
    request.lines = {line};
    return TextRasterizer::Render(request);
  }

  // Alpha of the columns [x0, x1) of a rendering, row by row.
  static std::vector<int> Alphas(const Texture& texture, int x0, int x1) {
    // The list carries no width, so two ranges compare meaningfully only when they have equally
    // many columns and rows.
    std::vector<int> alphas;
    for (int y = 0; y < texture.Height(); ++y) {
      for (int x = x0; x < x1; ++x) alphas.push_back(static_cast<int>(texture.PixelArgb(x, y) >> 24));
    }
    return alphas;
  }

  // Lowest row with any coverage in columns [x0, x1); -1 when blank.
  static int LowestInk(const Texture& texture, int x0, int x1) {
    for (int y = texture.Height() - 1; y >= 0; --y) {
      for (int x = x0; x < x1; ++x) {
        // Only pixels more than half opaque count, so a faint antialiased edge does not lower the
        // result by a row.
        if ((texture.PixelArgb(x, y) >> 24) > 128) return y;
      }
    }
    return -1;
  }

  static int Width(const std::string& line) { return TextRasterizer::MeasureLine(Primary(), Size, line); }
};

TEST_F(FontFallbackTest, CharactersThePrimaryFontLacksGoToTheFirstFallbackThatHasThem) {
  TTF_Font* primary = Fonts::Open(Primary(), Size);
  TTF_Font* chinese = Fonts::Open(ChineseFont, Size);
  ASSERT_TRUE(primary && chinese);
  FontFallback::SetPaths({(data.Path() / "absent.ttf").string(), Primary(), ChineseFont});
  // DejaVu listed as a fallback lacks the glyphs too, so the later file is taken.
  ASSERT_EQ(FontFallback::Files(), (std::vector<std::string>{Primary(), ChineseFont}));

  struct Case {
    const char* what;
    std::string line;
    std::vector<Piece> expected;
  } cases[] = {
      {"Latin only", "Score 42", {{"Score 42", primary}}},
      {"mixed", "Hi \u4f60\u597d!", {{"Hi ", primary}, {"\u4f60\u597d", chinese}, {"!", primary}}},
      {"a blank stays in the Chinese phrase", "\u4f60\u597d \u4e16\u754c", {{"\u4f60\u597d \u4e16\u754c", chinese}}},
      {"malformed bytes stay with the primary font", "a\xff\xe4z", {{"a\xff\xe4z", primary}}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Piece> runs;
    for (const FontRun& run : FontFallback::Runs(primary, Size, c.line)) {
      // Run offsets are bytes with the end excluded. In the mixed case each Chinese character
      // takes three bytes, so the runs are 0 to 3, 3 to 9 and 9 to 10.
      runs.push_back({c.line.substr(static_cast<size_t>(run.startByte),
                                    static_cast<size_t>(run.endByte - run.startByte)),
                      run.font});
    }
    EXPECT_EQ(runs, c.expected);
  }
}

TEST_F(FontFallbackTest, AMixedLabelDrawsRealChineseGlyphs) {
  const int latin = Width("x");
  const auto mixed = Render("x\u4f60\u597d");
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->Width(), Width("x\u4f60\u597d"));
  // Splits what follows the x into one half per Chinese character, which assumes both advance
  // equally.
  const int half = latin + (mixed->Width() - latin) / 2;
  // Two different characters give two different pictures; the missing-glyph box would be the same twice.
  const auto first = Alphas(*mixed, latin, half);
  // Takes its width from the first half, so both lists have the same length even when the rest is
  // odd: with latin 20 and width 101, the halves are 20 to 60 and 60 to 100.
  const auto second = Alphas(*mixed, half, half + (half - latin));
  EXPECT_NE(first, second);
  EXPECT_GT(LowestInk(*mixed, latin, mixed->Width()), 0);

  WithoutFallback();
  const auto boxes = Render("x\u4f60\u597d");
  ASSERT_TRUE(boxes);
  const int boxHalf = latin + (boxes->Width() - latin) / 2;
  EXPECT_EQ(Alphas(*boxes, latin, boxHalf), Alphas(*boxes, boxHalf, boxHalf + (boxHalf - latin)));
  EXPECT_EQ(Alphas(*boxes, 0, latin), Alphas(*mixed, 0, latin));  // the Latin part is drawn as before
}

TEST_F(FontFallbackTest, AFallbackWithOtherMetricsStandsOnThePrimaryBaseline) {
  // Its ascent is several pixels less than the primary font's, so a run placed at the line top would float.
  const std::string math = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
  // The fixture checks for the Chinese font only, so this font needs its own check.
  if (!std::filesystem::is_regular_file(math)) GTEST_SKIP() << math << " is not installed (fonts-dejavu-extra)";
  FontFallback::SetPaths({math});
  const int latin = Width("x");
  const auto line = Render("x\U0001D431");  // a Latin x, then a mathematical bold x
  ASSERT_TRUE(line);
  // An x has no descender, so its lowest ink marks the baseline; one pixel of slack allows for the
  // two fonts rasterizing differently.
  EXPECT_NEAR(LowestInk(*line, latin, line->Width()), LowestInk(*line, 0, latin), 1);
}

TEST_F(FontFallbackTest, MeasuresEachRunInItsOwnFont) {
  TTF_Font* chinese = Fonts::Open(ChineseFont, Size);
  ASSERT_TRUE(chinese);
  int chineseWidth = 0;
  int h = 0;
  TTF_SizeUTF8(chinese, "\u4f60\u597d", &chineseWidth, &h);
  // The Chinese width comes straight from SDL_ttf, so the expected sum does not depend on the
  // measuring code under test.
  EXPECT_EQ(Width("Hi \u4f60\u597d"), Width("Hi ") + chineseWidth);

  // The same text measured with missing-glyph boxes must differ, which shows that the sum above
  // really came from the fallback font.
  WithoutFallback();
  EXPECT_NE(Width("Hi \u4f60\u597d"), Width("Hi ") + chineseWidth);
}

TEST_F(FontFallbackTest, MixedTextWrapsOnMeasuredWidthsWithRightCharacterIndexes) {
  GameObject* object = RectTransform::CreateObject("Label", MakeCanvas());
  auto* text = object->AddComponent<Text>();
  text->SetFontSize(Size);
  // Every Chinese character may start a line; the Latin word stays whole.
  const std::string content = "Go \u4f60\u597d\u4e16\u754c\u4f60\u597d";
  text->SetText(content);
  const float wrap = static_cast<float>(Width("\u4f60\u597d"));
  // Room for two Chinese characters and one spare unit, so an exact fit does not wrap early.
  text->rectTransform()->SetSizeDelta({wrap + 1, 1000});

  const auto lines = text->Lines();
  ASSERT_EQ(lines.size(), 4u);  // "Go" / two Chinese characters a line
  // Indexes count characters, not bytes: "Go " is three, then each line takes two. Byte offsets
  // would be 0, 3, 9 and 15.
  const int starts[] = {0, 3, 5, 7};
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].startCharIdx, starts[i]);
    const std::string line = content.substr(static_cast<size_t>(lines[i].startByte),
                                            static_cast<size_t>(lines[i].endByte - lines[i].startByte));
    EXPECT_EQ(lines[i].width, static_cast<float>(Width(line)));
    EXPECT_LE(lines[i].width, wrap + 1);
  }
  // The preferred width is that of the whole text on one line, whatever the box wraps it to.
  EXPECT_EQ(text->PreferredWidth(), static_cast<float>(Width(content)));
}

TEST_F(FontFallbackTest, WithoutAnyFallbackTextStillRendersAndOneWarningIsLogged) {
  WithoutFallback();
  LogCapture log;
  EXPECT_TRUE(Render("\u4f60"));
  EXPECT_TRUE(Render("\u597d \u4e16"));
  EXPECT_GT(Width("\u754c"), 0);
  // Three calls need a fallback but only one warning appears. The capture began after the paths
  // were set, so it is logged on use.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "absent.ttf"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(FontFallbackTest, CachedRenderingsAreKeyedByTheFallbackFonts) {
  const auto withFallback = Render("\u4f60\u597d");
  ASSERT_TRUE(withFallback);
  // The same pointer means the second call was served from the cache.
  EXPECT_EQ(Render("\u4f60\u597d").get(), withFallback.get());
  WithoutFallback();
  const auto boxes = Render("\u4f60\u597d");
  ASSERT_TRUE(boxes);
  // The first texture is still held here, so a new one cannot reuse its address and the pointers
  // can be compared.
  EXPECT_NE(boxes.get(), withFallback.get());
  FontFallback::SetPaths({ChineseFont});
  // Going back to the earlier list finds the earlier entry, so changing the paths must not empty
  // the cache.
  EXPECT_EQ(Render("\u4f60\u597d").get(), withFallback.get());
}

}  // namespace
}  // namespace engine::testing
