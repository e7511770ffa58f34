#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/platform/Resources.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Sprites.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureDecoder.h"
#include "engine/ui/DamageCheck.h"
#include "tests/engine/platform/TempDir.h"

namespace engine::testing {
namespace {

// Every pixel differs from its neighbours and between images, so a partly decoded image cannot pass.
std::uint32_t Pattern(int seed, int x, int y) {
  const auto v = static_cast<std::uint32_t>(seed * 7919 + x * 31 + y * 131);
  return 0xFF000000u | ((v * 2654435761u) & 0x00FFFFFFu);
}

// A whole texture drawn at x, y as w x h output pixels.
struct Placed {
  const Texture* texture;
  float x, y, w, h;
};

// A hidden window on SDL's dummy video driver (drawn by a window's backend, which frees decoded pixels once it
// holds them) and a surface of its size to draw the same frames into from the engine's pixels.
struct WindowAndTwin {
  WindowAndTwin() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");  // offered only when asked for by name
    const bool video = SDL_VideoInit("dummy") == 0;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    if (!video) return;
    window = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
  }
  WindowAndTwin(const WindowAndTwin&) = delete;
  WindowAndTwin& operator=(const WindowAndTwin&) = delete;
  ~WindowAndTwin() {
    SDL_FreeSurface(target);
    if (window) SDL_DestroyWindow(window);
    SDL_VideoQuit();
  }
  // Draws the same frame with `twin` (first: it uploads once, so every upload the window's backend makes again
  // decodes the file again) and `windowBackend`; whether both show the same pixels.
  ::testing::AssertionResult Frame(SdlRenderBackend& twin, SdlRenderBackend& windowBackend,
                                   const std::vector<Placed>& placed) const {
    const auto at = [](float x, float y, float u, float v) { return Vertex{{x, y}, Color::White(), {u, v}}; };
    for (SdlRenderBackend* backend : {&twin, &windowBackend}) {
      backend->BeginFrame({0.2f, 0.3f, 0.4f, 1});
      for (const Placed& p : placed) {
        backend->DrawTriangles(p.texture, {at(p.x, p.y, 0, 0), at(p.x + p.w, p.y, 1, 0), at(p.x + p.w, p.y + p.h, 1, 1),
                                           at(p.x, p.y + p.h, 0, 1)},
                               {0, 1, 2, 2, 3, 0});
      }
      backend->EndFrame();
    }
    return Alike();
  }
  // The window's backend and its twin drawing into `target`.
  struct Backends {
    std::unique_ptr<SdlRenderBackend> window, twin;
  };
  Backends MakeBackends() const { return {SdlRenderBackend::ForWindowSurface(window), SdlRenderBackend::ForSurface(target)}; }
  // Both hold the same pixels.
  ::testing::AssertionResult Alike() const {
    const auto diff = DamageCheck::Difference(*SDL_GetWindowSurface(window), *target);
    if (!diff) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff->w << "x" << diff->h << " differ at " << diff->x << "," << diff->y;
  }

  SDL_Window* window = nullptr;
  SDL_Surface* target = nullptr;
};

class TextureDecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::SetRoot(dir / "Resources");
    Sprites::ClearCache();
  }
  void TearDown() override {
    TextureDecoder::WaitIdle();
    Sprites::ClearCache();
  }

  void WritePng(const std::string& path, int width, int height, int seed) {
    const auto file = dir / "Resources" / (path + ".png");
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < width; ++x) row[x] = Pattern(seed, x, y);
    }
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
    SDL_FreeSurface(s);
    Resources::Refresh();
  }
  void Write(const std::string& path, const std::string& bytes) {
    dir.Write(std::filesystem::path("Resources") / path, bytes);
    Resources::Refresh();
  }
  // A page of two 4 x 4 sprites named A<n> and B<n>, drawn with pattern n.
  void WritePage(const std::string& path, int n) {
    WritePng(path, 8, 4, n);
    const std::string a = "A" + std::to_string(n), b = "B" + std::to_string(n);
    Write(path + ".json", R"({"sprites": [{"name": ")" + a + R"(", "rect": [0, 0, 4, 4]}, {"name": ")" + b +
                              R"(", "rect": [4, 0, 4, 4]}]})");
  }
  static bool WholeImage(const Texture& texture, int seed) {
    for (int y = 0; y < texture.Height(); ++y) {
      for (int x = 0; x < texture.Width(); ++x) {
        if (texture.PixelArgb(x, y) != Pattern(seed, x, y)) return false;
      }
    }
    return true;
  }

  TempDir dir;
};

TEST_F(TextureDecodeTest, PagedSheetDecodesAPageOnceThePageBeforeItIsDrawn) {
  for (int n = 1; n <= 3; ++n) WritePage("Sprites/Book_" + std::to_string(n), n);
  Write("Sprites/Book.json", R"({"pages": ["Book_1", "Book_2", "Book_3"]})");

  const auto sheet = Sprites::LoadAll("Sprites/Book");
  std::vector<std::string> names;
  for (const auto& sprite : sheet) names.push_back(sprite->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "B1", "A2", "B2", "A3", "B3"}));
  const auto b2 = Sprites::Load("Sprites/Book/b2");
  ASSERT_TRUE(b2);
  EXPECT_EQ(b2->PixelRect(), (Rect{4, 0, 4, 4}));
  const Texture& page1 = *sheet[0]->GetTexture();
  const Texture& page2 = *b2->GetTexture();
  const Texture& page3 = *sheet[5]->GetTexture();
  EXPECT_EQ(page3.Width(), 8);  // known from the header before any decoding

  TextureDecoder::WaitIdle();
  EXPECT_TRUE(page1.IsDecoded());
  EXPECT_FALSE(page2.IsDecoded());
  EXPECT_FALSE(page3.IsDecoded());

  page1.Surface();  // what a draw does: the next page is warmed in the background
  TextureDecoder::WaitIdle();
  EXPECT_TRUE(page2.IsDecoded());
  EXPECT_FALSE(page3.IsDecoded());

  // A page drawn before its turn is decoded there and then, whole.
  EXPECT_TRUE(WholeImage(page3, 3));
  EXPECT_TRUE(WholeImage(page2, 2));
}

TEST_F(TextureDecodeTest, ABookWithABadPageListIsRefusedWhole) {
  WritePage("Sprites/Page", 1);
  Write("Sprites/Page_Empty.json", R"({"sprites": []})");
  WritePng("Sprites/Page_Empty", 4, 4, 1);
  for (const std::string pages : {R"("Page")", "[]", "[1]", R"(["Page", "Missing"])", R"(["Page", "Page_Empty"])"}) {
    Sprites::ClearCache();
    Write("Sprites/Book.json", R"({"pages": )" + pages + "}");
    LogCapture log;
    EXPECT_TRUE(Sprites::LoadAll("Sprites/Book").empty()) << pages;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "sprite sheet Sprites/Book refused")) << pages;
  }
  // An index with neither image nor pages is no sheet, and nothing to complain about.
  Write("Sprites/Data.json", R"({"sprites": [{"name": "X", "rect": [0, 0, 1, 1]}]})");
  LogCapture log;
  EXPECT_TRUE(Sprites::LoadAll("Sprites/Data").empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(TextureDecodeTest, AskingWhileTheDecoderThreadWorksGivesWholePixels) {
  constexpr int Count = 12;
  for (int i = 0; i < Count; ++i) WritePng("Big_" + std::to_string(i), 300, 200, i);
  std::vector<std::shared_ptr<Texture>> textures;
  for (int i = 0; i < Count; ++i) textures.push_back(Texture::Load("Big_" + std::to_string(i)));
  // From the back of the queue: the first few asks find the decoder thread busy elsewhere or on the same one.
  for (int i = Count - 1; i >= 0; --i) {
    ASSERT_TRUE(textures[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(WholeImage(*textures[static_cast<std::size_t>(i)], i)) << i;
  }
}

TEST_F(TextureDecodeTest, ReleasedPixelsAreLeftAloneByTheDecoderAndDecodedAgainWholeWhenAskedFor) {
  WritePng("Big", 300, 200, 3);
  const auto texture = Texture::Load("Big");
  ASSERT_TRUE(texture);
  ASSERT_TRUE(WholeImage(*texture, 3));
  const std::size_t held = Texture::DecodedFileBytes();
  ASSERT_GE(held, 300u * 200 * 4);
  EXPECT_TRUE(texture->ReleasePixels());
  EXPECT_TRUE(texture->IsReleased());
  EXPECT_EQ(Texture::DecodedFileBytes(), held - 300u * 200 * 4);
  ASSERT_EQ(Texture::Load("Big"), texture);  // loading it again queues nothing for the decoder thread
  TextureDecoder::WaitIdle();
  EXPECT_FALSE(texture->IsDecoded());
  EXPECT_TRUE(WholeImage(*texture, 3));
  EXPECT_FALSE(texture->IsReleased());
  EXPECT_EQ(Texture::DecodedFileBytes(), held);
  const std::uint8_t pixel[4] = {1, 2, 3, 4};
  const auto made = Texture::FromPixels(1, 1, pixel);
  EXPECT_FALSE(made->ReleasePixels());  // nothing to decode it from
  EXPECT_EQ(made->PixelArgb(0, 0), 0x04010203u);
}

// A window's backend draws scaled, tinted and turned quads from its uploads and lets the engine free the
// decoded pixels; the picture is the one a backend drawing from the engine's pixels makes.
TEST_F(TextureDecodeTest, AWindowsBackendDrawsFromItsUploadsWhatTheEnginesPixelsDraw) {
  WritePng("Art", 24, 16, 5);
  const auto texture = Texture::Load("Art");
  ASSERT_TRUE(texture);
  const WindowAndTwin screens;
  ASSERT_TRUE(screens.window && screens.target) << SDL_GetError();
  {
    auto windowBackend = SdlRenderBackend::ForWindowSurface(screens.window);
    auto surfaceBackend = SdlRenderBackend::ForSurface(screens.target);
    ASSERT_TRUE(windowBackend && surfaceBackend);
    const Color tint{1, 0.6f, 0.8f, 0.7f}, white = Color::White();
    const auto at = [](float x, float y, Color c, float u, float v) { return Vertex{{x, y}, c, {u, v}}; };
    const double turn = 0.5;  // radians
    std::vector<Vertex> quads = {at(2, 2, tint, 0, 0),     at(40, 2, tint, 1, 0),   at(40, 30, tint, 1, 1),
                                 at(2, 30, tint, 0, 1),    at(40, 40, white, 0, 0), at(64, 40, white, 1, 0),
                                 at(64, 56, white, 1, 1), at(40, 56, white, 0, 1)};
    const std::array<float, 4> corners[] = {{-12, -8, 0, 0}, {12, -8, 1, 0}, {12, 8, 1, 1}, {-12, 8, 0, 1}};
    for (const auto& [dx, dy, u, v] : corners) {
      const auto x = static_cast<float>(20 + dx * std::cos(turn) - dy * std::sin(turn));
      const auto y = static_cast<float>(46 + dx * std::sin(turn) + dy * std::cos(turn));
      quads.push_back(at(x, y, tint, u, v));
    }
    const std::vector<int> indices = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 8, 9, 10, 10, 11, 8};
    for (int frame = 0; frame < 2; ++frame) {  // made for one frame, then kept
      for (SdlRenderBackend* backend : {windowBackend.get(), surfaceBackend.get()}) {
        backend->BeginFrame({0.2f, 0.3f, 0.4f, 1});
        backend->DrawTriangles(texture.get(), quads, indices);
        backend->EndFrame();
        if (backend == windowBackend.get() && frame == 0) {
          EXPECT_TRUE(texture->IsReleased());
        }
      }
      EXPECT_TRUE(screens.Alike()) << "frame " << frame;
    }
    EXPECT_GT(windowBackend->ScaledCopyBytes(), 0u);
    EXPECT_GT(windowBackend->TurnedCopyBytes(), 0u);
  }
}

// What is made of textures the scene no longer shows is kept within the hidden budget, the least recently shown
// going first, while what is shown stays whatever its size; a texture whose upload and copies went (its decoded
// pixels released long before) draws as it did when drawn again, the frame after or a page later.
TEST_F(TextureDecodeTest, WhatTexturesNoLongerShownHeldGoesLeastRecentlyShownFirstAndTheyComeBackAlike) {
  const std::vector<std::string> names = {"Home", "Board", "Pause"};
  std::vector<std::shared_ptr<Texture>> art;
  for (std::size_t i = 0; i < names.size(); ++i) {
    WritePng(names[i], 24, 16, static_cast<int>(i) + 7);
    art.push_back(Texture::Load(names[i]));
    ASSERT_TRUE(art.back());
  }
  TextureDecoder::WaitIdle();
  const WindowAndTwin screens;
  const auto backends = screens.MakeBackends();
  ASSERT_TRUE(backends.window && backends.twin) << SDL_GetError();
  constexpr std::size_t Upload = 24 * 16 * 4, Scaled = 20 * 20 * 4, Each = Upload + Scaled;
  backends.window->SetHiddenBudget(Each + Upload);  // one hidden texture's upload and copy, and not two
  // Texture i is drawn 1:1 at row i and scaled beside it: it holds its upload and a copy.
  const auto frame = [&](const std::vector<std::size_t>& shown, const std::vector<std::size_t>& drawn) {
    std::vector<const Texture*> showing;
    for (std::size_t i : shown) showing.push_back(art[i].get());
    backends.window->Showing(showing);
    std::vector<Placed> placed;
    for (std::size_t i : drawn) {
      const auto y = static_cast<float>(i * 21);
      placed.push_back({art[i].get(), 0, y, 24, 16});
      placed.push_back({art[i].get(), 30, y, 20, 20});
    }
    return screens.Frame(*backends.twin, *backends.window, placed);
  };
  const auto held = [&] { return std::pair{backends.window->UploadBytes(), backends.window->ScaledCopyBytes()}; };
  using Held = std::pair<std::size_t, std::size_t>;
  for (int twice = 0; twice < 2; ++twice) EXPECT_TRUE(frame({0, 1, 2}, {0, 1, 2}));  // the copies are kept
  EXPECT_EQ(held(), Held(3 * Upload, 3 * Scaled));
  EXPECT_TRUE(art[0]->IsReleased() && art[1]->IsReleased() && art[2]->IsReleased());
  EXPECT_TRUE(frame({0, 1}, {0, 1}));  // one hidden: within the budget
  EXPECT_EQ(held(), Held(3 * Upload, 3 * Scaled));
  EXPECT_TRUE(frame({1}, {1}));  // two hidden: the one hidden first goes
  EXPECT_EQ(held(), Held(2 * Upload, 2 * Scaled));
  EXPECT_TRUE(frame({1, 2}, {1, 2}));  // the frame after: made again from the file, alike
  EXPECT_EQ(held(), Held(3 * Upload, 2 * Scaled));  // a copy asked for in one frame is the scratch's, not kept
  backends.window->SetHiddenBudget(0);
  EXPECT_TRUE(frame({2}, {2}));  // nothing hidden is kept; the one shown is, over the budget
  EXPECT_EQ(held(), Held(Upload, Scaled));
  EXPECT_TRUE(frame({0, 1, 2}, {0, 1, 2}));  // a page shown again after its uploads went
  EXPECT_TRUE(frame({2}, {0, 2}));  // drawn though not named: made for the frame, and freed after it
  EXPECT_EQ(held(), Held(Upload, Scaled));
  art[2].reset();  // a texture shown and then destroyed leaves nothing
  EXPECT_TRUE(frame({}, {}));
  EXPECT_EQ(held(), Held(0, 0));
}

TEST_F(TextureDecodeTest, DamagedImagesHaveAClearOutcome) {
  std::string header(24, '\0');
  const std::string signature = "\x89PNG\r\n\x1a\n";
  header.replace(0, 8, signature);
  header.replace(8, 8, std::string("\0\0\0\x0dIHDR", 8));
  auto sized = [&](std::uint8_t hi) {  // width and height of hi * 256 + 16
    std::string h = header;
    for (int at : {16, 20}) h.replace(static_cast<std::size_t>(at), 4, std::string{'\0', '\0', static_cast<char>(hi), '\x10'});
    return h;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  for (const Case& c : {Case{"Short", signature, "shorter than a PNG header"},
                        Case{"Jpeg", std::string("\xFF\xD8\xFF\xE0") + std::string(20, 'x'), "not a PNG"},
                        Case{"Huge", sized(0x7F), "out of range"}}) {
    Write(std::string(c.name) + ".png", c.bytes);
    LogCapture log;
    EXPECT_EQ(Texture::Load(c.name), nullptr) << c.name;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << c.name;
  }
  // A sound header with a broken body: the size stands, the pixels come out transparent, and it is logged.
  Write("Broken.png", sized(0) + std::string(64, '\x55'));
  const auto broken = Texture::Load("Broken", Texture::Decode::OnFirstUse);
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->Width(), 16);
  LogCapture log;
  ASSERT_NE(broken->Surface(), nullptr);
  EXPECT_EQ(broken->Surface()->w, 16);
  EXPECT_EQ(broken->PixelArgb(3, 3), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot decode image"));
}

TEST_F(TextureDecodeTest, WarmingATemplateDecodesEverySpriteItNames) {
  WritePng("Sprites/Back", 16, 16, 1);
  WritePng("Sprites/Deep", 16, 16, 2);
  Write("Prefabs/Page.json", R"({"name": "Page", "components": [{"type": "Image", "sprite": "Sprites/Back"}],
    "children": [{"name": "A", "children": [{"name": "B", "components": [
      {"type": "Image", "sprite": "Sprites/Deep"}, {"type": "Image", "sprite": "Sprites/Gone"}]}]}]})");
  EXPECT_EQ(Sprites::WarmTemplateArt("Prefabs/Page"), 2);
  TextureDecoder::WaitIdle();
  EXPECT_TRUE(Sprites::Load("Sprites/Back")->GetTexture()->IsDecoded());
  EXPECT_TRUE(Sprites::Load("Sprites/Deep")->GetTexture()->IsDecoded());
  EXPECT_EQ(Sprites::WarmTemplateArt("Prefabs/Missing"), 0);
}

// A large upload with kept copies made of it (a background drawn only scaled) goes after a second unused while its
// copies stay; a new size made of it later decodes the file again and looks as it does from the engine's pixels.
// A small one, and one drawn 1:1, are kept as long as before.
TEST_F(TextureDecodeTest, ALargeUploadOnlyItsCopiesDrawFromGoesSoonerAndComesBackAlikeForANewCopy) {
  WritePng("Back", 1024, 1024, 11);  // 4 MB
  WritePng("Small", 24, 16, 13);
  WritePng("Plain", 16, 8, 12);
  const auto back = Texture::Load("Back"), small = Texture::Load("Small"), plain = Texture::Load("Plain");
  ASSERT_TRUE(back && small && plain);
  TextureDecoder::WaitIdle();
  const WindowAndTwin screens;
  const auto backends = screens.MakeBackends();
  ASSERT_TRUE(backends.window && backends.twin) << SDL_GetError();
  const Placed scaled{back.get(), 2, 2, 40, 30}, smaller{small.get(), 2, 40, 12, 8}, other{plain.get(), 40, 40, 16, 8};
  for (int frame = 0; frame < 2; ++frame) {  // the scaled copies are kept from their second frame
    ASSERT_TRUE(screens.Frame(*backends.twin, *backends.window, {scaled, smaller, other}));
  }
  for (int frame = 0; frame < 70; ++frame) {
    ASSERT_TRUE(screens.Frame(*backends.twin, *backends.window, {scaled, smaller}));
  }
  EXPECT_EQ(backends.window->UploadBytes(), 24u * 16 * 4 + 16u * 8 * 4);  // Back's went; the others, as unused, stay
  EXPECT_EQ(backends.window->ScaledCopyBytes(), 40u * 30 * 4 + 12u * 8 * 4);
  EXPECT_TRUE(back->IsReleased());
  EXPECT_TRUE(screens.Frame(*backends.twin, *backends.window, {{back.get(), 4, 4, 50, 36}, other}));
  EXPECT_TRUE(screens.Frame(*backends.twin, *backends.window, {scaled, {back.get(), 20, 2, 24, 16}}));
}

}  // namespace
}  // namespace engine::testing
