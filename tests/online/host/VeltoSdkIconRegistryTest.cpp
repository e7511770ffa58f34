/*
 * Tests a static registry that maps string keys to sprites and falls back to the resources folder
 * for keys it does not hold. The fixture empties the registry around each test and points
 * Resources at a temporary folder with one real PNG, so both registered and loaded icons can be
 * resolved. Sprites are compared by pointer, which tells a kept object from an equal-looking new
 * one.
 */
#include "online/host/VeltoSdkIconRegistry.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Resources.h"
#include "engine/render/Sprites.h"
#include "engine/render/Texture.h"
#include "tests/engine/core/EngineFixture.h"

namespace Brambly::Sdk {
namespace {

class VeltoSdkIconRegistryTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The registry is static, so entries would otherwise carry over from one test to the next.
    VeltoSdkIconRegistry::Clear();
    // A resources folder of the test's own holding one icon, Icons/Chest.png.
    const std::filesystem::path root = data.Path() / "Resources";
    std::filesystem::create_directories(root / "Icons");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(IMG_SavePNG(surface, (root / "Icons" / "Chest.png").string().c_str()), 0);
    SDL_FreeSurface(surface);
    engine::Resources::SetRoot(root);
    // Drops cached sprites after the root changes, so lookups read from the new folder.
    engine::Sprites::ClearCache();
  }
  void TearDown() override {
    // Releases the registry's sprites before the engine fixture is torn down.
    VeltoSdkIconRegistry::Clear();
    EngineFixture::TearDown();
  }

  // Each call creates a distinct sprite, so pointer equality shows which registration won.
  static std::shared_ptr<engine::Sprite> MakeSprite() {
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    return engine::Sprite::Create(engine::Texture::FromPixels(1, 1, pixel), {0, 0, 1, 1});
  }
};

TEST_F(VeltoSdkIconRegistryTest, RegisteredSpriteWinsAndBadRegistrationsAreIgnored) {
  const auto diamond = MakeSprite();
  VeltoSdkIconRegistry::Register("diamond", diamond);
  VeltoSdkIconRegistry::Register("", MakeSprite());
  VeltoSdkIconRegistry::Register("chest", nullptr);
  EXPECT_EQ(VeltoSdkIconRegistry::Resolve("diamond"), diamond);
  // Only "diamond" counts: the empty key and the null sprite added nothing.
  EXPECT_EQ(VeltoSdkIconRegistry::Sprites().size(), 1u);
  const auto replacement = MakeSprite();
  VeltoSdkIconRegistry::Register("diamond", replacement);
  EXPECT_EQ(VeltoSdkIconRegistry::Resolve("diamond"), replacement);
  EXPECT_EQ(VeltoSdkIconRegistry::Resolve("Diamond"), nullptr);  // keys are ordinal
}

TEST_F(VeltoSdkIconRegistryTest, UnknownKeyIsLoadedFromResourcesAndKept) {
  // The key is the path below the resources root without its extension, so this finds
  // Icons/Chest.png.
  const auto loaded = VeltoSdkIconRegistry::Resolve("Icons/Chest");
  ASSERT_NE(loaded, nullptr);
  // Shows that the registry itself stored the sprite; the equal pointer below could also come from
  // the sprite cache.
  EXPECT_EQ(VeltoSdkIconRegistry::Sprites().count("Icons/Chest"), 1u);
  EXPECT_EQ(VeltoSdkIconRegistry::Resolve("Icons/Chest"), loaded);
  VeltoSdkIconRegistry::Clear();
  EXPECT_TRUE(VeltoSdkIconRegistry::Sprites().empty());
}

TEST_F(VeltoSdkIconRegistryTest, EmptyOrMissingKeyResolvesToNothingAndStoresNothing) {
  EXPECT_EQ(VeltoSdkIconRegistry::Resolve(""), nullptr);
  EXPECT_EQ(VeltoSdkIconRegistry::Resolve("Icons/Missing"), nullptr);
  // A failed lookup leaves no null entry behind.
  EXPECT_TRUE(VeltoSdkIconRegistry::Sprites().empty());
}

}  // namespace
}  // namespace Brambly::Sdk
