#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewDsUIsManagers.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/core/NewGamesStatesManagers.h"
#include "game/core/NewGamesStaticsDatasManagers.h"
#include "game/core/NewGamesTemplateComponents.h"
#include "game/screens/GameScreens.h"
#include "game/ui/NewvTimesReckonsManager.h"
#include "game/ui/NewvsUIsManagers.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkIconRegistry.h"
#include "online/host/VeltoSdkStoreConfig.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/support/ProcessStateReset.h"

// The engine headless on the fixed 1/60 s clock with the game's real assets, a fresh data folder, an
// initialised save document and the number sprites: the pages are shown through the page manager exactly
// as the game shows them, and clicked through real pointer events. Every singleton starts fresh.
class ScreensFixture : public engine::testing::EngineFixture {
 protected:
  engine::EngineOptions Options() override {
    engine::EngineOptions options = EngineFixture::Options();
    options.seed = 5;
    options.editor = InEditor();
    return options;
  }

  void SetUp() override { Boot(); }

  void TearDown() override { Halt(); }

  // The app quits and starts again on the same data folder.
  void Restart() {
    Halt();
    Boot();
  }

  void Boot() {
    EngineFixture::SetUp();
    Frames(1);  // frame time is one fixed step from here on
    NewGamesPlayersPrefsManagers::Instance().Init();
    NewGamesTemplateComponents::Register();
    GameScreens::Register();
    NewDsUIsManagers::Instance().LoadSprite();
    NewGamesStaticsDatasManagers::LoadData();
    NewGamesPoolsManagers::LoadAllTemplates();
  }

  void Halt() {
    testsupport::ResetGameSingletons();
    EngineFixture::TearDown();
    Brambly::Sdk::VeltoSdkBridge::ResetForTesting();
    Brambly::Sdk::VeltoSdkStoreConfig::ResetInMemory();
    Brambly::Sdk::VeltoSdkIconRegistry::Clear();
    engine::Template::ClearCache();
    engine::Sprites::ClearCache();
    engine::AudioClip::ClearCache();
  }

  // Off a device (inside the engine's editor) the game runs without the online services.
  virtual bool InEditor() const { return false; }

  static void Frames(int count) { engine::Engine::RunFrames(count); }

  // A new game (not the tutorial) from the start page, run until its board rests; false when it never does.
  static bool StartGame() {
    Prefs().SaveData(NewGamesPlayersPrefsManagers::GameCourse, 1);
    NewGamesStatesManagers::Instance().Init();
    NewGamesStatesManagers::Instance().EnterNextState(NewGamesStatesEnums::Run);
    return RunUntil([] { return Game().isDrag; });
  }
  // Frames until `done` holds, at most `limit`; whether it held.
  template <typename F>
  static bool RunUntil(F done, int limit = 1200) {
    for (int frame = 0; frame < limit && !done(); ++frame) Frames(1);
    return done();
  }
  // Frames covering `seconds` of the fixed clock.
  static void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
  template <typename P>
  static bool Open() {
    P* page = Pages().GetPage<P>();
    return page && page->isActive();
  }

  // The store catalog started the way the host starts it: the cached server catalog `cachedJson` at once
  // when given, else the packaged one once read. Whether a catalog was applied.
  static bool LoadCatalog(const std::string& cachedJson = "") {
    using Catalog = Brambly::Sdk::VeltoSdkStoreConfig;
    struct Runner : engine::Component {};
    if (!cachedJson.empty()) engine::PreferenceStore::Instance().SetString(Catalog::CacheKey, cachedJson);
    Catalog::AttachRunner(engine::GameObject::Create("CatalogRunner")->AddComponent<Runner>());
    Catalog::Initialize();
    // The packaged file is read on a worker thread, which a busy machine may not schedule within a few fast
    // frames: wait for it in real time too.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Catalog::Source() == "empty" && std::chrono::steady_clock::now() < deadline) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Catalog::Source() != "empty";
  }
  static NewvsUIsManagers& Pages() { return NewvsUIsManagers::Instance(); }
  static NewGamesManagers& Game() { return NewGamesManagers::Instance(); }
  static NewGamesPlayersPrefsManagers& Prefs() { return NewGamesPlayersPrefsManagers::Instance(); }

  template <typename P>
  static P& Show() {
    Pages().ShowPage<P>();
    P* page = Pages().GetPage<P>();
    EXPECT_NE(page, nullptr);
    Frames(1);
    return *page;
  }

  // Clicks "Page:child/path" through the pointer system, as a player would; the reply's error, or "".
  static std::string Click(std::string_view path) {
    const auto reply = engine::UiConsoleCommands::Click(path);
    Frames(1);
    return reply.value("ok", false) ? "" : reply.value("error", std::string("failed"));
  }

  // The object at `path` under the page's UI object; null when missing.
  template <typename P>
  static engine::GameObject* Child(std::string_view path) {
    P* page = Pages().GetPage<P>();
    engine::GameObject* root = page ? page->pageObject.Get() : nullptr;
    return root ? root->Find(path) : nullptr;
  }
  template <typename P>
  static bool Shown(std::string_view path) {
    engine::GameObject* object = Child<P>(path);
    return object && object->ActiveInHierarchy();
  }

};
