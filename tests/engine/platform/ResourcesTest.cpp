/*
 * Checks resource lookup against a small tree of real files in a temporary folder. The fixture
 * writes the tree and makes it the root before each test, since the root and its index are static
 * state that outlives a single test. The tests then go through lookup by loosely spelled paths,
 * JSON parsing, raw bytes, and how long the index lives.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/platform/Resources.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("Resources/Data/leveldata.json", R"({"levels":[1,2,3]})");
    dir.Write("Resources/Prefabs/UI/Popup.JSON", R"({"name":"Popup"})");
    // Two files share one name, so the call decides which is read: LoadText gets the .txt,
    // LoadJson the .json.
    dir.Write("Resources/Texts/Both.txt", "plain text");
    dir.Write("Resources/Texts/Both.json", R"({"kind":"json"})");
    dir.Write("Resources/Broken/Bad.json", R"({"unterminated": [1, 2)");
    // The explicit length keeps the zero byte; without it the string would end after the first
    // four bytes.
    dir.Write("Resources/Sprites/Box/Tile_Number.png", std::string("\x89PNG\0\r\n\x1a", 8));
    // Lies beside the root, so "../Outside" names a file that exists and must still give nothing.
    dir.Write("Outside.txt", "not a resource");
    Resources::SetRoot(dir / "Resources");
  }
  // Runs before dir is destroyed, so the root does not go on naming a deleted folder.
  void TearDown() override { Resources::SetRoot({}); }

  testing::TempDir dir;
};

TEST_F(ResourcesTest, FindsPathsWithoutRegardToCaseOrExtension) {
  struct Case {
    const char* path;
    std::optional<std::string> text;
  };
  const std::vector<Case> cases = {
      {"Data/LevelData", R"({"levels":[1,2,3]})"},
      {"DATA/leveldata", R"({"levels":[1,2,3]})"},
      {"/Data/LevelData", R"({"levels":[1,2,3]})"},
      {"prefabs/ui/popup", R"({"name":"Popup"})"},
      {"Texts/Both", "plain text"},  // a text asset prefers .txt
      {"Data/Nothing", std::nullopt},
      {"Data", std::nullopt},
      {"", std::nullopt},
      {"../Outside", std::nullopt},
      {"Data/LevelData.json/x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Resources::LoadText(c.path), c.text) << c.path;
}

TEST_F(ResourcesTest, LoadsJsonAndReportsInvalidJson) {
  const auto levels = Resources::LoadJson("data/LEVELDATA");
  ASSERT_TRUE(levels.has_value());
  EXPECT_EQ((*levels)["levels"].size(), 3u);
  EXPECT_EQ(Resources::LoadJson("Texts/Both"), nlohmann::ordered_json::parse(R"({"kind":"json"})"));
  EXPECT_EQ(Resources::LoadJson("Missing/Thing"), std::nullopt);

  // Capturing starts after the missing path above, so the error can only come from the broken
  // file.
  LogCapture log;
  EXPECT_EQ(Resources::LoadJson("Broken/Bad"), std::nullopt);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken/Bad"));
}

TEST_F(ResourcesTest, ResolvesAndLoadsBinaryFiles) {
  EXPECT_EQ(Resources::Resolve("sprites/box/tile_number", {".jpg", ".png"}),
            dir / "Resources/Sprites/Box/Tile_Number.png");
  // With an empty extension the path brings its own, and the result has the spelling on disk, .png
  // for .PNG.
  EXPECT_EQ(Resources::Resolve("Sprites/Box/Tile_Number.PNG", {""}),
            dir / "Resources/Sprites/Box/Tile_Number.png");
  EXPECT_EQ(Resources::Resolve("Sprites/Box/Tile_Number", {".jpg"}), std::nullopt);
  const auto bytes = Resources::LoadBytes("Sprites/Box/Tile_Number", {".png"});
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, '\r', '\n', 0x1a}));
}

TEST_F(ResourcesTest, IndexIsKeptUntilRefreshOrNewRoot) {
  // This miss puts an index without the file in use before the file is written.
  ASSERT_EQ(Resources::LoadText("Late/Added"), std::nullopt);
  dir.Write("Resources/Late/added.txt", "late");
  EXPECT_EQ(Resources::LoadText("Late/Added"), std::nullopt);
  Resources::Refresh();
  EXPECT_EQ(Resources::LoadText("Late/Added"), "late");

  testing::TempDir other;
  // The first root also answers Data/LevelData, with JSON, so a stale index would show here.
  other.Write("Data/LevelData.txt", "other root");
  Resources::SetRoot(other.Path());
  EXPECT_EQ(Resources::LoadText("Data/LevelData"), "other root");
}

}  // namespace
}  // namespace engine
