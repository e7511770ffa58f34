/*
 * Boots the whole game for a test, feeds it input and reads its state back. Boot and Stop are the
 * two halves that SetUp, TearDown and Reboot share. Input goes through UiConsoleCommands for
 * clicks and NewGamesAutomations for drops and taps, and the game's state returns as JSON that the
 * helpers turn into plain vectors. Input starts work that runs over several frames, so a test
 * calls Idle before it looks at the settled result.
 */
#include "tests/game/GameFixture.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/screens/NewGamesScenes.h"
#include "tests/support/ProcessStateReset.h"

engine::EngineOptions GameFixture::Options() {
  engine::EngineOptions options = EngineFixture::Options();
  options.editor = true;
  // A fixed seed, so that random deals repeat from run to run.
  options.seed = 5;
  return options;
}

void GameFixture::SetUp() { Boot(std::nullopt); }

void GameFixture::TearDown() { Stop(); }

void GameFixture::Boot(const std::optional<Json>& saveData) {
  EngineFixture::SetUp();
  // The save goes into the store before the scene is loaded, so the game finds it when it starts.
  // Without saveData the store is left as it is, which lets a plain Reboot continue from what the
  // last run saved.
  if (saveData) engine::PreferenceStore::Instance().SetString(NewGamesPlayersPrefsManagers::SaveDataKey, saveData->dump());
  engine::SceneManager::RegisterScene(0, NewGamesScenes::BuildGameScene);
  engine::SceneManager::LoadScene(0);
  Frames(2);  // the driver starts and initialises in its first frame; the start page shows
}

void GameFixture::Stop() {
  // The pools are emptied while the engine is still up; the event system and the game's singletons
  // are reset after it has gone down.
  NewGamesPoolsManagers::ClearAll();
  EngineFixture::TearDown();
  engine::EventSystem::Reset();
  testsupport::ResetGameSingletons();
}

void GameFixture::Reboot(const std::optional<Json>& saveData) {
  Stop();
  Boot(saveData);
}

GameFixture::Json GameFixture::SavedGame(const std::vector<std::vector<int>>& board, const std::vector<int>& hand,
                                         const Json& extra) {
  Json document{{"FirstLogin", 0},    {"PlayerCode", "test"}, {"SoundOpen", 1},       {"MusicOpen", 1},
                {"ShockOpen", 1},     {"PlayerSkin", 1},      {"GameCourse", 1},      {"PlayerToken", 200},
                {"GiveToken", 1},     {"PlayerLevel", 1},     {"PlayerExp", 0},       {"PlayerMaxNumber", 5},
                {"PlayerScore", 0},   {"HaveGame", 1},        {"PlayerRevive", 2},    {"PlayerFill", 1},
                {"GameScore", 0},     {"GameMaxNumber", 5},   {"RewardDiamond", 0},   {"MergeNumberList", board}};
  // An empty hand leaves the key out altogether instead of storing an empty list.
  if (!hand.empty()) document["CardNumberList"] = hand;
  // Applied last, so extra wins: {"GameMaxNumber", 50} replaces the default 5, and an unknown key
  // is added.
  for (const auto& [key, value] : extra.items()) document[key] = value;
  return document;
}

void GameFixture::Frames(int count) { engine::Engine::RunFrames(count); }

// Looks before it runs a frame, so a game already at rest costs none. The check after the loop
// covers the last frame, which might have been the one that finished the work.
bool GameFixture::Idle(int limit) {
  for (int frame = 0; frame < limit; ++frame) {
    if (NewGamesAutomations::IsIdle()) return true;
    Frames(1);
  }
  return NewGamesAutomations::IsIdle();
}

bool GameFixture::Click(const std::string& path) {
  const Json reply = engine::UiConsoleCommands::Click(path);
  EXPECT_TRUE(reply.value("ok", false)) << path << ": " << reply.dump();
  return reply.value("ok", false);
}

void GameFixture::Play() {
  Click("NewvsUIsGamesStarts:Anchors_Down/Button_Start");
  EXPECT_TRUE(Idle());
}

// Two results are kept apart: ok says the drag could be carried out, and its absence fails the
// test; dropped says whether the card left the hand, and false is a normal answer.
bool GameFixture::Drop(int column, int line) {
  const Json reply = NewGamesAutomations::Drop(column, line);
  EXPECT_TRUE(reply.value("ok", false)) << reply.dump();
  return reply.value("dropped", false);
}

void GameFixture::Tap(int column, int line) {
  const Json reply = NewGamesAutomations::Tap(column, line);
  EXPECT_TRUE(reply.value("ok", false)) << reply.dump();
}

GameFixture::Json GameFixture::State() { return NewGamesAutomations::State(); }

std::vector<std::vector<int>> GameFixture::Board() {
  const Json board = State()["board"];
  // With no board in the state this gives an empty list, not an error.
  return board.is_null() ? std::vector<std::vector<int>>{} : board.get<std::vector<std::vector<int>>>();
}

std::vector<int> GameFixture::Hand() { return State()["hand"].get<std::vector<int>>(); }

std::vector<std::string> GameFixture::Pages() { return NewGamesAutomations::ActivePages().get<std::vector<std::string>>(); }

bool GameFixture::PageShown(const std::string& pageClass) {
  for (const auto& page : Pages()) {
    if (page == pageClass) return true;
  }
  return false;
}

GameFixture::Json GameFixture::StoredDocument() {
  const auto text = engine::PreferenceStore::Instance().Get(NewGamesPlayersPrefsManagers::SaveDataKey);
  // Gives null when nothing is stored. Parsing does not throw: a malformed text yields a discarded
  // JSON value.
  return text ? Json::parse(*text, nullptr, false) : Json();
}
